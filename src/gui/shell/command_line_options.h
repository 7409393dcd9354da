// The command line of the window program as data: --help prints it and the
// manual page Korvane_6x45(1) is made from it. No Qt here: the manual page
// generator reads it too.
#pragma once

#include <string>
#include <vector>

namespace vexa::gui {

struct TWindowOption {
  const char* Name;  // "--data-dir", or a start switch as written bare: "loadonly"
  const char* Arg;   // "DIR", "" for none
  const char* Help;
};

inline constexpr const char* WindowSynopsis = "Korvane_6x45 [--data-dir DIR] [ПЕРЕКЛЮЧАТЕЛЬ ...]";
inline constexpr const char* WindowSwitchesNote =
    "Переключатели пишутся без учёта регистра, как есть или после \"-\", \"--\", \"/\" или \"\\\".";

inline const std::vector<TWindowOption>& WindowOptions() {
  static const std::vector<TWindowOption> options = {
      {"--data-dir", "DIR", "папка данных (иначе VEXA_DATA_DIR, иначе папка программы, а у установленной - ~/.local/share/Korvane_6x45)"},
      {"restart", "", "дождаться завершения предыдущего экземпляра программы"},
      {"loadonly", "", "загрузить новые тиражи и выйти, не открывая окна"},
      {"fullrecreate", "", "пересоздать все файлы полного набора и выйти"},
      {"fullrefresh", "", "создать недостающие файлы полного набора и выйти"},
      {"no-language", "", "запуск на встроенном русском языке"},
      {"--quit-after-start", "", "показать окно и сразу закрыть его (проверка запуска)"},
      {"--help", "", "напечатать эту подсказку и выйти"},
      {"--version", "", "напечатать версию программы и выйти"},
  };
  return options;
}

inline std::string WindowUsage() {
  constexpr size_t HelpColumn = 22;
  std::string out = "Использование: ";
  out.append(WindowSynopsis).append("\n\nПараметры:\n");
  for (const TWindowOption& o : WindowOptions()) {
    std::string head = std::string("  ") + o.Name + (*o.Arg != '\0' ? std::string(" ") + o.Arg : std::string());
    head.append(head.size() + 2 <= HelpColumn ? HelpColumn - head.size() : 2, ' ');
    out += head + o.Help + "\n";
  }
  return out + "\n" + WindowSwitchesNote + "\n";
}

}  // namespace vexa::gui
