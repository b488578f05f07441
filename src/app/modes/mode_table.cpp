#include "modes/mode_table.h"

const std::array<ModeRow, 4>& ModeTable::rows() {
    static const std::array<ModeRow, 4> table{{
        {"pharaoh", "sand", "ph_mode", "ph_mode_sub", false},
        {"zombie", "spores", "zb_mode", "zb_mode_sub", false},
        {"gaming", "pixels", "gm_mode", "gm_mode_sub", false},
        {"newyear", "snow", "ny_mode", "ny_mode_sub", true},
    }};
    return table;
}

int ModeTable::indexOf(const QString& id) {
    const auto& table = rows();
    for (int i = 0; i < int(table.size()); ++i)
        if (id == QLatin1String(table[i].id)) return i;
    return -1;
}

const ModeRow* ModeTable::row(const QString& id) {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &rows()[i];
}
