#include "platform/HotKey.h"

namespace quorix {

namespace {

class NullHotKeyPort : public HotKeyPort {
public:
    bool Register(int, unsigned, unsigned) override { return false; }
    void Unregister(int) override {}
};

struct KeyName {
    unsigned Vk;
    unsigned Keysym;
    const char* Name; // the keysym's name, as key bindings write it
};

// Virtual keys other than letters, digits, the function keys and the keypad digits.
constexpr KeyName kKeys[] = {
    {0x08, 0xFF08, "BackSpace"}, {0x09, 0xFF09, "Tab"},          {0x0D, 0xFF0D, "Return"},
    {0x13, 0xFF13, "Pause"},     {0x1B, 0xFF1B, "Escape"},       {0x20, 0x0020, "space"},
    {0x21, 0xFF55, "Prior"},     {0x22, 0xFF56, "Next"},         {0x23, 0xFF57, "End"},
    {0x24, 0xFF50, "Home"},      {0x25, 0xFF51, "Left"},         {0x26, 0xFF52, "Up"},
    {0x27, 0xFF53, "Right"},     {0x28, 0xFF54, "Down"},         {0x2C, 0xFF61, "Print"},
    {0x2D, 0xFF63, "Insert"},    {0x2E, 0xFFFF, "Delete"},       {0x6A, 0xFFAA, "KP_Multiply"},
    {0x6B, 0xFFAB, "KP_Add"},    {0x6D, 0xFFAD, "KP_Subtract"},  {0x6E, 0xFFAE, "KP_Decimal"},
    {0x6F, 0xFFAF, "KP_Divide"}, {0xBA, 0x003B, "semicolon"},    {0xBB, 0x003D, "equal"},
    {0xBC, 0x002C, "comma"},     {0xBD, 0x002D, "minus"},        {0xBE, 0x002E, "period"},
    {0xBF, 0x002F, "slash"},     {0xC0, 0x0060, "grave"},        {0xDB, 0x005B, "bracketleft"},
    {0xDC, 0x005C, "backslash"}, {0xDD, 0x005D, "bracketright"}, {0xDE, 0x0027, "apostrophe"},
};

} // namespace

unsigned KeysymOfVirtualKey(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9')
        return vk;
    if (vk >= 0x60 && vk <= 0x69) // keypad digits
        return 0xFFB0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87) // F1 to F24
        return 0xFFBE + (vk - 0x70);
    for (const KeyName& k : kKeys)
        if (k.Vk == vk)
            return k.Keysym;
    return 0;
}

std::string KeyNameOfVirtualKey(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z')
        return std::string(1, static_cast<char>(vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9')
        return std::string(1, static_cast<char>(vk));
    if (vk >= 0x60 && vk <= 0x69)
        return "KP_" + std::to_string(vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87)
        return "F" + std::to_string(vk - 0x70 + 1);
    for (const KeyName& k : kKeys)
        if (k.Vk == vk)
            return k.Name;
    return {};
}

std::unique_ptr<HotKeyPort> MakeNullHotKeyPort() {
    return std::make_unique<NullHotKeyPort>();
}

} // namespace quorix
