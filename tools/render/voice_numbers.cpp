#include "tools/render/voice_numbers.h"

#include <sstream>

bool VoiceListParse(const std::string& text, VoiceSet& voices, std::string& error) {
    voices = 0;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.size() != 1 || item[0] < '1' || item[0] > '0' + static_cast<int>(VoiceCount)) {
            error = "'" + item + "' is not a voice: voices are 1 to 4";
            return false;
        }
        voices |= static_cast<VoiceSet>(1u << (item[0] - '1'));
    }
    if (voices == 0 || text.back() == ',') {
        error = "'" + text + "' is not a list of voices such as 1,3";
        return false;
    }
    return true;
}

VoiceSet VoicesHeard(VoiceSet muted, VoiceSet solo) {
    const VoiceSet kept = solo != 0 ? solo : AllVoices;
    return static_cast<VoiceSet>(kept & ~muted & AllVoices);
}
