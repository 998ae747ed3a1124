// The download settings of the settings window: where and whether a read
// saves its raw files and its card download file, the trust roots' files,
// and whether the card is marked as downloaded.
#pragma once

#include <string>

namespace velomir {

struct DownloadSettings {
  bool saveToDisk = false;
  std::string uploadFolder;  // the user's home folder at start
  // "Сохранять файл карты (.ddd)": the card download file of a driver or
  // workshop card into its card-number folder under uploadFolder.
  bool saveCardFile = false;
  // "Корневой сертификат второго поколения": a file of a European gen2
  // root certificate or link certificate the signatures of DF Tachograph_G2
  // are verified against beside the built-in ERCA Gen2 (1) root; empty for
  // the built-in root only.
  std::string g2RootFile{};
  // "Корневой ключ первого поколения": the file of the gen1 European root
  // key (144 bytes) the gen1 signatures are verified against; empty for
  // the built-in one.
  std::string gen1RootFile{};
  // "Автоматическая выгрузка": the program starts as the depot terminal
  // (app/terminal_form.h), which reads and archives every card put in.
  bool automaticDownload = false;
  // "Отмечать выгрузку на карте": after a whole read whose verification
  // proved it authentic, the card is told it was downloaded (the driver
  // card's LastCardDownload, the workshop card's
  // NoOfCalibrationsSinceDownload; Annex IC, Appendix 7, DDP_035, DDP_039).
  bool markCardDownload = true;
};
// saveToDisk off, uploadFolder = $HOME (or "/" when unset), saveCardFile off
// (the window switches it on), markCardDownload on.
DownloadSettings DefaultDownloadSettings();

}  // namespace velomir
