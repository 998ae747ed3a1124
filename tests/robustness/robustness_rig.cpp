/*
 * Builds the rig that robustness tests read through: the fake PC/SC service holds the member copy
 * of the card image in one reader, and the read workflow is wired to the recording sinks and,
 * unless another is passed, the in-memory file system. Read and ReinsertCard drive the workflow
 * only through its presence poll and read command.
 */
#include "tests/robustness/robustness_rig.h"

#include <algorithm>

namespace velomir::test {

std::vector<std::string> RecordingMessages::Texts() const {
  std::vector<std::string> texts;
  for (const Message& message : shown) texts.push_back(message.text);
  return texts;
}

// The card goes in before the context opens and the reader list is filled, so the first presence
// poll already sees it; "/cards" is created in memory so that the upload folder exists.
Rig::Rig(const sim::CardImage& cardImage, FileSystem* fileSystem) : image(cardImage) {
  pcsc.InsertCard(kReader, image);
  card = std::make_unique<CardAccess>(pcsc, *data);
  settings.saveToDisk = false;
  settings.uploadFolder = "/cards";
  memory.folders.insert("/cards");
  workflow = std::make_unique<ReadWorkflow>(*card, screen, messages, progress,
                                            fileSystem ? *fileSystem : memory, settings, display);
  card->OpenContext();
  workflow->FillReaderList();
  workflow->PollCardPresence();
}

void Rig::Read() {
  workflow->PollCardPresence();
  workflow->ReadCommand();
}

// The member image goes back in, so the healthy read that follows sees the same card bytes.
void Rig::ReinsertCard() {
  pcsc.RemoveCard(kReader);
  workflow->PollCardPresence();
  pcsc.InsertCard(kReader, image);
  workflow->PollCardPresence();
}

}  // namespace velomir::test
