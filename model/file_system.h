// The file-system seam: raw file store, export and saved-card loading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velomir {

enum class WriteResult { Ok, CannotCreate, WriteFailed };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates one directory (not its parents); false when it could not be
  // made (an existing directory also gives false).
  virtual bool CreateDirectory(const std::string& path) = 0;
  // Creates or truncates the file and writes all bytes in one piece.
  // A short write is WriteFailed.
  virtual WriteResult WriteWhole(const std::string& path, const uint8_t* data,
                                 std::size_t size) = 0;
  // Writes to a temporary file in the same folder and renames it over path,
  // so that a failure leaves any previous file untouched and no half file.
  virtual WriteResult ReplaceAtomically(const std::string& path,
                                        const std::string& bytes) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Whole file, or nothing when it cannot be read. At most maxBytes are read.
  virtual std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                                       std::size_t maxBytes) = 0;
};

// POSIX implementation.
class RealFileSystem : public FileSystem {
 public:
  bool CreateDirectory(const std::string& path) override;
  WriteResult WriteWhole(const std::string& path, const uint8_t* data,
                         std::size_t size) override;
  WriteResult ReplaceAtomically(const std::string& path,
                                const std::string& bytes) override;
  bool Exists(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                               std::size_t maxBytes) override;
};

}  // namespace velomir
