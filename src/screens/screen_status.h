#pragma once

enum class ScreenStatus {
  ok,
  cannotCreate,  // the file could not be created (or may not be written)
  writeFailed,   // writing, syncing or putting it in place failed; old file kept
};
