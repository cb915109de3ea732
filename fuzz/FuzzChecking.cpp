// Recognition over arbitrary text against a small store, compared line for line (text and
// new-ID mark) with a plain reading of the recognition rules written out below: every line
// walked by CP932 characters, every character of a trimmed line as a start, the proposed
// handle, the lookup, the de-duplication and the list's order. The progress calls must move
// forward within the text. And an ID put at a character boundary of the input made valid
// CP932 text is always found there.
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

bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// The characters of a line: where each begins, and whether the character that ends right
// before a byte is a single ASCII letter or digit (a double-byte character never is one).
struct LineChars {
    std::vector<bool> Start, AlnumBefore;
    explicit LineChars(std::string_view line)
        : Start(line.size() + 1, false), AlnumBefore(line.size() + 1, false) {
        std::size_t i = 0;
        while (i < line.size()) {
            Start[i] = true;
            const bool pair =
                IsLead(Byte(line, i)) && i + 1 < line.size() && IsTrail(Byte(line, i + 1));
            const bool alnum = !pair && IsLetterOrDigit(Byte(line, i));
            i += pair ? 2 : 1;
            AlnumBefore[i] = alnum;
        }
        Start[i] = true;
    }
};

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
        const std::string_view whole = rest.substr(0, last ? rest.size() : cr);
        const std::string_view line = TrimBlanks(whole);
        const std::size_t off = static_cast<std::size_t>(line.data() - whole.data());
        const LineChars chars(whole);
        rest.remove_prefix(last ? rest.size() : cr + 1);
        for (std::size_t p = 0; p + 8 <= line.size(); ++p) {
            if (!chars.Start[off + p] || chars.AlnumBefore[off + p])
                continue;
            std::string id(line.substr(p, 8));
            for (char& c : id)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            if (!HasIdForm(id))
                continue;
            if (p + 8 < line.size() && IsLetterOrDigit(Byte(line, p + 8)))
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

// The input as valid CP932 text: a lead byte without a trail byte, and zero bytes, left out.
std::string ValidText(std::string_view in, std::vector<std::size_t>& boundaries) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char c = Byte(in, i);
        if (IsLead(c)) {
            if (i + 1 < in.size() && IsTrail(Byte(in, i + 1))) {
                boundaries.push_back(out.size());
                out.append(in.substr(i, 2));
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (c != 0) {
            boundaries.push_back(out.size());
            out += static_cast<char>(c);
        }
        ++i;
    }
    boundaries.push_back(out.size());
    return out;
}

bool FoundAt(std::string_view text, std::size_t at) {
    for (const quorix::IdHit& h : quorix::FindIds(text))
        if (h.Pos == at)
            return true;
    return false;
}

// An ID put at a character boundary of valid text: between two "、" (81 41, whose trail byte
// is the letter A) always found; bare, found unless a single ASCII letter or digit touches it.
void InsertedIdIsFound(std::string_view in) {
    std::vector<std::size_t> boundaries;
    const std::string text = ValidText(in, boundaries);
    std::size_t pick = 0;
    for (const char c : in.substr(0, 4))
        pick = pick * 131 + static_cast<unsigned char>(c);
    const std::size_t at = boundaries[pick % boundaries.size()];
    const std::string_view id = "QQQ98765";
    const std::string touten = "\x81\x41";
    const std::string wrapped =
        text.substr(0, at) + touten + std::string(id) + touten + text.substr(at);
    FUZZ_CHECK(FoundAt(wrapped, at + 2));
    // A letter or digit byte before it is a character of its own, or a trail byte.
    const bool alnumBefore = at > 0 && IsLetterOrDigit(Byte(text, at - 1)) &&
                             std::binary_search(boundaries.begin(), boundaries.end(), at - 1);
    const bool alnumAfter = at < text.size() && IsLetterOrDigit(Byte(text, at));
    const std::string bare = text.substr(0, at) + std::string(id) + text.substr(at);
    FUZZ_CHECK(FoundAt(bare, at) == (!alnumBefore && !alnumAfter));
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
    InsertedIdIsFound(text);
    return 0;
}
