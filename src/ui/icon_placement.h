// Where an icon goes when it is painted centred in a minimised window.
#pragma once

// The offset of an icon of `iconExtent` centred in `clientExtent`, rounded
// as the system's own dialogs round it: (client - icon + 1) / 2, truncated
// toward zero.
constexpr int CentredIconOffset(int clientExtent, int iconExtent) {
    return (clientExtent - iconExtent + 1) / 2;
}
