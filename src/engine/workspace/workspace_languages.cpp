// The interface language: which one is in use and the choice of another.
#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "core/languages.h"
#include "workspace/workspace_window.h"

namespace vexa {

int32_t TWindowRoom::CurrentLanguage(const std::filesystem::path& program) const {
  // Not chosen yet: the language the system's locale asks for.
  const int32_t lcid = Window().Language == LanguageNotSet ? LanguageFromEnvironment() : Window().Language;
  if (Ws_.Switches().NoLanguage || lcid == BuiltInLanguage) return BuiltInLanguage;
  const std::filesystem::path module = LanguageModule(program, lcid);
  std::error_code ec;
  if (module.empty() || !std::filesystem::is_regular_file(module, ec)) return BuiltInLanguage;
  return lcid;
}

void TWindowRoom::ChooseLanguage(int32_t lcid, const std::filesystem::path& program) {
  if (lcid != BuiltInLanguage) {
    const std::filesystem::path module = LanguageModule(program, lcid);
    std::error_code ec;
    if (module.empty() || !std::filesystem::is_regular_file(module, ec))
      throw EVexaError(Format(Tr("Языковый модуль \"%s\" не найден!"),
                              {module.empty() ? std::to_string(lcid) : module.filename().string()}));
  }
  TOperation op(Ws_, ChangeSettings);
  WriteWindowInt(Ws_.DataFile(WindowSettingsFileExt), MainWindowSection, "Language", lcid);
  Window().Language = lcid;
}

}  // namespace vexa
