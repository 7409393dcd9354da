#include "workspace/workspace_window.h"

namespace vexa {

void TWindowRoom::ReadWindowListColumns(std::string_view window, std::string_view list, TListColumns& columns) const {
  const TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  RestoreListColumns(frm, window, list, columns, false);
}

void TWindowRoom::SaveWindowListColumns(std::string_view window, std::string_view list, const TListColumns& columns) {
  TOperation op(Ws_, 0);
  TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  SaveListColumns(frm, window, list, columns, false);
  StoreWindowSettings(frm);
}

}  // namespace vexa
