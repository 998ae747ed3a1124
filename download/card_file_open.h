// Opening a card download file (.ddd): the card's files go into their slots
// as the download plan of the card type copies them from the card, and the
// card is shown as a read of it would show it; the file's signatures are
// verified against the trust roots.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ddd/card_download.h"
#include "ddd/public_keys.h"
#include "ddd/verification.h"
#include "download/read_workflow.h"
#include "model/file_system.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir {

struct OpenedCardFile {
  CardDownload download;
  SignatureReport signatures;
  std::vector<Message> notes;      // blocks skipped ("Внимание")
  std::vector<uint8_t> fileBytes;  // the file as read, which the reports name by its SHA-256
};

// The message for a file that is not a card download of a driver or
// workshop card says first what that means ("Файл не является файлом
// карты тахографа или повреждён", or for a control or company card's
// download that the file is of a card not opened), then names the file
// and what is wrong; nothing is changed then.
std::variant<OpenedCardFile, Message> OpenCardDownloadFile(FileSystem& files,
                                                           const std::string& path,
                                                           const TrustRoots& trustRoots,
                                                           CardData& data, Screen& screen,
                                                           CardDisplay& display);

// The same on bytes already read (the file name only names it in messages).
std::variant<OpenedCardFile, Message> OpenCardDownloadBytes(Bytes file, const std::string& path,
                                                            const TrustRoots& trustRoots,
                                                            CardData& data, Screen& screen,
                                                            CardDisplay& display);

}  // namespace velomir
