// The card download file (.ddd) of a read: verified after the display, and
// written into the card-number folder under the upload folder by the common
// file name when "Сохранять файл карты (.ddd)" is on.
#include <algorithm>
#include <array>
#include <ctime>

#include "ddd/ddd_file.h"
#include "ddd/ddd_file_name.h"
#include "download/read_workflow.h"
#include "model/cp1251.h"
#include "model/encodings.h"
#include "model/file_names.h"

namespace velomir {

namespace {

constexpr int kMaxNameTries = 100;

std::string InFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// name.DDD, then name_2.DDD, name_3.DDD ...: a second download within the
// same minute gets a name of its own instead of replacing the first.
std::string NumberedName(const std::string& name, int number) {
  if (number == 1) return name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + Format("_%d", number) + name.substr(dot);
}

}  // namespace

std::string CardFolderPath(const std::string& uploadFolder, const std::string& cardNumber) {
  std::array<uint8_t, 16> bytes{};
  const std::string cp1251 = Utf8ToCp1251(cardNumber);
  std::copy_n(cp1251.begin(), std::min(cp1251.size(), bytes.size()), bytes.begin());
  return InFolder(uploadFolder, CardFolderName(cardNumber, bytes));
}

uint32_t SystemTimeNow() { return static_cast<uint32_t>(std::time(nullptr)); }

void ReadWorkflow::FinishSignedDownload() {
  storedCardFile_.clear();
  if (download_.files.empty()) return;
  signatures_ = VerifyCardDownload(download_, trustRoots_);
  if (!settings_.saveCardFile) return;
  const CardData& data = card_.data();
  // The card number is probed only when raw files are saved; the file's own
  // EF_Identification names the folder otherwise.
  const std::string number =
      data.CardNumberText.empty() ? CardNumberOfIdentification(data) : data.CardNumberText;
  const std::string folder = CardFolderPath(settings_.uploadFolder, number);
  files_.CreateDirectory(folder);
  storedCardFile_ = StoreCardFile(folder);
}

std::string ReadWorkflow::StoreCardFile(const std::string& folder) {
  const CardData& data = card_.data();
  const std::string name = DddFileNameOf(data, clock());
  for (int number = 1; number <= kMaxNameTries; ++number) {
    const std::string path = InFolder(folder, NumberedName(name, number));
    if (files_.Exists(path)) continue;
    switch (files_.ReplaceAtomically(path, WriteDddFile(download_))) {
      case WriteResult::Ok:
        return path;
      case WriteResult::CannotCreate:
        messages_.Show(Message{"Невозможно создать файл: " + path, "Ошибка", MessageIcon::Error});
        return "";
      case WriteResult::WriteFailed:
        messages_.Show(Message{"Ошибка записи в файл: " + path, "Ошибка", MessageIcon::Error});
        return "";
      case WriteResult::ReadOnly:
        messages_.Show(
            Message{"Файл доступен только для чтения: " + path, "Ошибка", MessageIcon::Error});
        return "";
    }
  }
  messages_.Show(Message{"Файл карты не сохранён: в папке уже есть файлы с именем " + name,
                         "Ошибка", MessageIcon::Error});
  return "";
}

}  // namespace velomir
