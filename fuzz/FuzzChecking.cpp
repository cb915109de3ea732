// Recognition over arbitrary text against a small store, compared line for line (text and
// new-ID mark) with a plain reading of the recognition rules written out below: every start
// position of every trimmed line, the proposed handle, the lookup, the de-duplication and
// the list's order. The progress calls must move forward within the text.
#include "FuzzCheck.h"
#include "core/pick/Checking.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// IDs equal with case ignored (the first of them in list order is the one found), handles
// that differ in case only, an empty and a full handle, and IDs that are no IDs.
const quorix::TIdStore& Store() {
    static quorix::TIdStore* store = [] {
        auto* s = new quorix::TIdStore;
        const char* rows[][2] = {{"ABC12345", "Alpha"},
                                 {"abc12345", "second of two"},
                                 {"abc12346", "alpha"},
                                 {"DEF67890", "Hanako"},
                                 {"XYZ00001", ""},
                                 {"QRS55555", "123456789012345678901234"},
                                 {"QRS55556", "Qrs"},
                                 {"\x82\x60"
                                  "BC",
                                  "wide"},
                                 {"", "none"}};
        for (const auto& row : rows) {
            quorix::TIdRecord r;
            r.Set(quorix::Field::ID, row[0]);
            r.Set(quorix::Field::Handle, row[1]);
            s->Insert(r);
        }
        return s;
    }();
    return *store;
}

// ---- The rules, read directly -------------------------------------------------------

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(unsigned char c) {
    return IsLetter(c) || IsDigit(c);
}
unsigned char Byte(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && Byte(s, 0) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && Byte(s, s.size() - 1) <= 32)
        s.remove_suffix(1);
    return s;
}

// Three letters of either case, then five digits, in the first eight bytes.
bool HasIdForm(std::string_view s) {
    if (s.size() < 8)
        return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (!(i < 3 ? IsLetter(Byte(s, i)) : IsDigit(Byte(s, i))))
            return false;
    return true;
}

bool IsHandleSeparator(unsigned char c) {
    return c == 9 || c == 13 || (c >= 32 && c <= 47) || (c >= 58 && c <= 63) ||
           (c >= 91 && c <= 95);
}

// The handle proposed from `tail` (the trimmed line from the ID's first byte on).
std::string ProposedHandle(std::string_view tail) {
    std::string_view s = tail.size() > 8 ? tail.substr(8, 20) : std::string_view();
    if (s.empty() || !IsHandleSeparator(Byte(s, 0)))
        return {};
    s = TrimBlanks(s);
    if (const auto sp = s.find(' '); sp != std::string_view::npos)
        return std::string(s.substr(0, sp));
    if (const auto tab = s.find('\t'); tab != std::string_view::npos)
        return std::string(s.substr(0, tab));
    return std::string(s);
}

struct RefLine {
    std::string Text;
    bool New;
};

std::vector<RefLine> Reference(std::string_view text, const quorix::TIdStore& store) {
    if (const auto zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    std::vector<RefLine> found; // in the order found, without equal texts
    auto add = [&](std::string line, bool isNew) {
        for (const RefLine& f : found)
            if (quorix::EqualFolded(f.Text, line))
                return;
        found.push_back({std::move(line), isNew});
    };
    std::string_view rest = text;
    for (bool last = false; !last;) {
        const auto cr = rest.find('\r');
        last = cr == std::string_view::npos;
        const std::string_view line = TrimBlanks(rest.substr(0, last ? rest.size() : cr));
        rest.remove_prefix(last ? rest.size() : cr + 1);
        for (std::size_t p = 0; p + 8 <= line.size(); ++p) {
            std::string id(line.substr(p, 8));
            for (char& c : id)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            if (!HasIdForm(id))
                continue;
            if (p + 8 < line.size() && IsLetterOrDigit(Byte(line, p + 8)))
                continue;
            if (p > 0 && IsLetterOrDigit(Byte(line, p - 1)))
                continue;
            int at = -1; // the first entry of the ID list equal with case ignored
            for (int i = 0; i < store.Count() && at < 0; ++i)
                if (quorix::EqualFolded(store.IdAt(i)->Rec.ID(), id))
                    at = i;
            if (at >= 0) {
                const int handlePos = store.IdAt(at)->HandleIndex;
                add(id + " " + std::string(store.HandleAt(handlePos)->Rec.Handle()), false);
            } else {
                add(id + " " + ProposedHandle(line.substr(p)), true);
            }
        }
    }
    // The list shows them in alphabetical order with case ignored; no two are equal.
    std::stable_sort(found.begin(), found.end(), [](const RefLine& a, const RefLine& b) {
        return quorix::CompareFolded(a.Text, b.Text) < 0;
    });
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quorix::ResultList list;
    std::size_t last = 0;
    quorix::Checking(text, Store(), list, [&](std::size_t done, std::size_t total) {
        FUZZ_CHECK(done >= last && done <= total && total <= size);
        last = done;
    });
    const std::vector<RefLine> expected = Reference(text, Store());
    FUZZ_CHECK(list.Count() == static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        const RefLine& e = expected[static_cast<std::size_t>(i)];
        FUZZ_CHECK(list.At(i).Text == e.Text);
        FUZZ_CHECK(list.At(i).NewMark == e.New);
    }
    return 0;
}
