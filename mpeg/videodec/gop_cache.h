// Keeps the indexes of the last nine files in the data directory, so that none is scanned twice.
#pragma once

#include <optional>
#include <string>

#include "mpeg/videodec/gop_index.h"

constexpr int kIndexCacheSlots = 9;
// The first slot that is free, else the one written longest ago.
constexpr int kNextIndexCacheSlot = 0;

// Slots count from 1.
std::string GetIndexCachePath(const std::string& dataDirectory, int slot);

// A failure costs only another scan, so it is not reported.
void SaveGopIndexCache(const std::string& dataDirectory, const std::string& mpegPath,
                       const GopIndex& index);
// Nothing unless a sound slot describes the file as it is now.
std::optional<GopIndex> LoadGopIndexCache(const std::string& dataDirectory,
                                          const std::string& mpegPath);
