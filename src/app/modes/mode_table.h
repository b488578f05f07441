#pragma once

#include <QString>
#include <array>

// One row per themed mode, highest priority first: every list of the modes
// is read from here. The flags (AppModes), palettes, overlays and painters
// live elsewhere and are found there by the row's ids and keys.
struct ModeRow {
    const char* id;        // "pharaoh", also its palette's and its tune's id
    const char* overlay;   // what the root draws over the app while it is on
    const char* titleKey;  // text keys of its switch row
    const char* subtitleKey;
    bool seasonal;  // on only in season, and by default then
};

class ModeTable {
public:
    ModeTable() = delete;

    static const std::array<ModeRow, 4>& rows();
    // The row of `id`, or null.
    static const ModeRow* row(const QString& id);
    // The row's place in priority order, or -1.
    static int indexOf(const QString& id);
};
