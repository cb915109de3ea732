#include "core/io/RecordText.h"

#include "core/text/Cp932Codec.h"

#include <cstdio>

namespace quorix {
namespace {

const char* const kKeys[kFieldCount] = {"ID",    "Handle",      "Memo1",   "Memo2",
                                        "Memo3", "Memo4",       "Memo5",   "Memo6",
                                        "Memo7", "FirstRegist", "LastPick"};

std::string Hex2(unsigned char c) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    return buf;
}

// ---- writing

// How one format escapes: an ASCII byte, and a byte that is written as an escape.
struct Escaper {
    void (*Ascii)(std::string& out, unsigned char c);
    void (*Byte)(std::string& out, unsigned char c);
};

void TsvAscii(std::string& out, unsigned char c) {
    switch (c) {
    case '\\':
        out += "\\\\";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\n':
        out += "\\n";
        break;
    default:
        out += static_cast<char>(c);
    }
}

void TsvByte(std::string& out, unsigned char c) {
    out += "\\x" + Hex2(c);
}

void JsonAscii(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        if (c < 0x20)
            out += "\\u00" + Hex2(c);
        else
            out += static_cast<char>(c);
    }
}

void JsonByte(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\udc%02x", c);
    out += buf;
}

// The length of the character at `i`: 2 for a lead byte with its trail byte, else 1.
std::size_t UnitLength(BytesView s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    return IsLeadByte(c) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1]))
               ? 2
               : 1;
}

// Whether UTF-8 carries the character `unit` unchanged: it decodes to a character that
// encodes back to the same bytes.
bool Lossless(BytesView unit, std::string& utf8) {
    utf8 = DecodeCp932(unit);
    return utf8 != "\xEF\xBF\xBD" && EncodeCp932(utf8) == unit;
}

std::string EscapeField(BytesView s, bool raw, const Escaper& e) {
    std::string out;
    out.reserve(s.size() + 8);
    if (!raw) {
        // Mostly every character is carried: then the field is decoded in one go (a UTF-8
        // character never holds an ASCII byte, so the ASCII escapes apply to the result).
        const std::string whole = DecodeCp932(s);
        if (whole.find("\xEF\xBF\xBD") == std::string::npos && EncodeCp932(whole) == s) {
            for (const char c : whole) {
                const auto u = static_cast<unsigned char>(c);
                if (u < 0x80)
                    e.Ascii(out, u);
                else
                    out += c;
            }
            return out;
        }
    }
    std::string utf8;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = UnitLength(s, i);
        const BytesView unit = s.substr(i, n);
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            e.Ascii(out, c);
        } else if (raw) {
            if (n == 1 && IsLeadByte(c))
                e.Byte(out, c);
            else
                out.append(unit);
        } else if (Lossless(unit, utf8)) {
            out += utf8;
        } else {
            for (const char b : unit)
                e.Byte(out, static_cast<unsigned char>(b));
        }
        i += n;
    }
    return out;
}

// ---- reading

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code point of the UTF-8 character at `i`, advancing `i`; -1 for malformed UTF-8.
long NextUtf8(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = 0;
    long cp = 0;
    long min = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        n = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3, cp = c & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    if (i + static_cast<std::size_t>(n) >= s.size())
        return -1;
    for (int k = 1; k <= n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((t & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    i += static_cast<std::size_t>(n) + 1;
    return cp;
}

void PutUtf8(std::string& out, long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string CodePointName(long cp) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "U+%04lX", cp);
    std::string ch;
    if (cp >= 0x20 && cp != 0x7F)
        PutUtf8(ch, cp);
    return (ch.empty() ? std::string() : "'" + ch + "' ") + "(" + buf + ")";
}

// Collects a field's CP932 bytes from pieces: UTF-8 text (or CP932 bytes with `raw`) and
// bytes given by escapes.
class FieldBuilder {
public:
    explicit FieldBuilder(bool raw) : FRaw(raw) {}
    void Text(std::string_view s) { FPending.append(s); }
    void Byte(unsigned char c) {
        Flush();
        FOut += static_cast<char>(c);
    }
    // A code point from an escape.
    void CodePoint(long cp) {
        if (cp < 0x80) {
            Byte(static_cast<unsigned char>(cp));
        } else {
            std::string u;
            PutUtf8(u, cp);
            Flush();
            Bytes b;
            if (!Utf8ToCp932(u, b, FWhy))
                FFailed = true;
            FOut += b;
        }
    }
    // The bytes, or false with Why() set.
    bool Finish(Bytes& out) {
        Flush();
        out = std::move(FOut);
        return !FFailed;
    }
    const std::string& Why() const { return FWhy; }

private:
    void Flush() {
        if (FPending.empty() || FFailed)
            return;
        if (FRaw) {
            FOut += FPending;
        } else {
            Bytes b;
            if (!Utf8ToCp932(FPending, b, FWhy))
                FFailed = true;
            FOut += b;
        }
        FPending.clear();
    }

    bool FRaw;
    bool FFailed = false;
    std::string FPending;
    Bytes FOut;
    std::string FWhy;
};

bool Fail(RecordTextResult& r, int line, std::string message) {
    r.Ok = false;
    r.Line = line;
    r.Message = std::move(message);
    r.Records.clear();
    return false;
}

// One TSV field: its escapes undone and its text encoded.
bool ReadTsvField(std::string_view s, bool raw, Bytes& out, std::string& why) {
    FieldBuilder b(raw);
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (raw && IsLeadByte(c) && i + 1 < s.size() &&
            IsTrailByte(static_cast<unsigned char>(s[i + 1]))) {
            b.Text(s.substr(i, 2)); // a trail byte 5C is no backslash
            i += 2;
            continue;
        }
        if (c != '\\') {
            b.Text(s.substr(i, 1));
            ++i;
            continue;
        }
        const char e = i + 1 < s.size() ? s[i + 1] : '\0';
        if (e == '\\' || e == 't' || e == 'r' || e == 'n') {
            b.Byte(e == '\\' ? '\\' : e == 't' ? '\t' : e == 'r' ? '\r' : '\n');
            i += 2;
        } else if (e == 'x' && i + 3 < s.size() && HexValue(s[i + 2]) >= 0 &&
                   HexValue(s[i + 3]) >= 0) {
            b.Byte(static_cast<unsigned char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3])));
            i += 4;
        } else {
            why = "不正なｴｽｹｰﾌﾟです: \\" + std::string(s.substr(i + 1, e ? 1 : 0));
            return false;
        }
    }
    if (!b.Finish(out)) {
        why = b.Why();
        return false;
    }
    return true;
}

bool ReadTsv(std::string_view text, bool raw, RecordTextResult& r) {
    int line = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        ++line;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        pos = end + 1;
        if (!l.empty() && l.back() == '\r') // written on Windows: a CR is never a field's own
            l.remove_suffix(1);
        if (l.empty())
            continue;
        RecordTextEntry entry;
        entry.Line = line;
        int f = 0;
        for (std::size_t start = 0;; ++f) {
            const std::size_t tab = l.find('\t', start);
            const std::string_view s =
                l.substr(start, tab == std::string_view::npos ? l.npos : tab - start);
            if (f < kFieldCount) {
                Bytes value;
                std::string why;
                if (!ReadTsvField(s, raw, value, why))
                    return Fail(r, line, std::string(kKeys[f]) + ": " + why);
                entry.Fields[static_cast<std::size_t>(f)] = std::move(value);
            }
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        if (f + 1 != kFieldCount)
            return Fail(r, line,
                        "項目の数が" + std::to_string(f + 1) +
                            "です(TABで区切った11項目が必要です)");
        r.Records.push_back(std::move(entry));
    }
    return true;
}

// A small JSON reader for an array of objects whose values are strings.
class JsonReader {
public:
    JsonReader(std::string_view text, bool raw, RecordTextResult& r)
        : FText(text), FRaw(raw), FR(r) {}

    bool Read() {
        SkipSpace();
        if (!Expect('['))
            return false;
        SkipSpace();
        if (Peek() == ']') {
            ++FPos;
            return End();
        }
        for (;;) {
            SkipSpace();
            if (!ReadObject())
                return false;
            SkipSpace();
            if (Peek() == ',') {
                ++FPos;
                continue;
            }
            if (!Expect(']'))
                return false;
            return End();
        }
    }

private:
    int Peek() const { return FPos < FText.size() ? static_cast<unsigned char>(FText[FPos]) : -1; }
    void SkipSpace() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n')
                ++FLine;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++FPos;
        }
    }
    bool Syntax(const std::string& wanted) {
        std::string found = "ﾌｧｲﾙの終わり";
        if (FPos < FText.size()) {
            std::size_t i = FPos;
            const long cp = NextUtf8(FText, i);
            found = cp >= 0x20 ? "'" + std::string(FText.substr(FPos, i - FPos)) + "'"
                               : "0x" + Hex2(static_cast<unsigned char>(FText[FPos]));
        }
        return Fail(FR, FLine, "JSONの書式が間違っています(" + wanted + "の所に" + found + ")");
    }
    bool Expect(char c) {
        if (Peek() != static_cast<unsigned char>(c))
            return Syntax(std::string("'") + c + "'");
        ++FPos;
        return true;
    }
    bool End() {
        SkipSpace();
        if (FPos < FText.size())
            return Syntax("ﾌｧｲﾙの終わり");
        return true;
    }

    bool ReadObject() {
        RecordTextEntry entry;
        entry.Line = FLine;
        if (!Expect('{'))
            return false;
        SkipSpace();
        if (Peek() == '}') {
            ++FPos;
            FR.Records.push_back(std::move(entry));
            return true;
        }
        for (;;) {
            SkipSpace();
            const int keyLine = FLine;
            std::string key;
            if (!ReadString(key, true))
                return false;
            int f = 0;
            while (f < kFieldCount && key != kKeys[f])
                ++f;
            if (f == kFieldCount)
                return Fail(FR, keyLine, "不明な項目名です: \"" + key + "\"");
            if (entry.Fields[static_cast<std::size_t>(f)])
                return Fail(FR, keyLine, "項目\"" + key + "\"が2回あります");
            SkipSpace();
            if (!Expect(':'))
                return false;
            SkipSpace();
            if (Peek() != '"')
                return Fail(FR, FLine, "項目\"" + key + "\"の値が文字列ではありません");
            Bytes value;
            const int valueLine = FLine;
            if (!ReadString(value, false)) {
                if (!FR.Ok && FR.Message.rfind("JSONの書式", 0) != 0)
                    FR.Message = key + ": " + FR.Message, FR.Line = valueLine;
                return false;
            }
            entry.Fields[static_cast<std::size_t>(f)] = std::move(value);
            SkipSpace();
            if (Peek() == ',') {
                ++FPos;
                continue;
            }
            if (!Expect('}'))
                return false;
            FR.Records.push_back(std::move(entry));
            return true;
        }
    }

    // A JSON string. A key (`key`) is kept as UTF-8; a value becomes CP932.
    bool ReadString(std::string& out, bool key) {
        if (!Expect('"'))
            return false;
        FieldBuilder b(FRaw && !key);
        std::string keyText;
        for (;;) {
            if (FPos >= FText.size())
                return Syntax("'\"'");
            const auto c = static_cast<unsigned char>(FText[FPos]);
            if (c == '"') {
                ++FPos;
                break;
            }
            if (c < 0x20)
                return Fail(FR, FLine, "JSONの文字列に制御文字0x" + Hex2(c) + "があります");
            if (FRaw && !key && IsLeadByte(c) && FPos + 1 < FText.size() &&
                IsTrailByte(static_cast<unsigned char>(FText[FPos + 1]))) {
                b.Text(FText.substr(FPos, 2));
                FPos += 2;
                continue;
            }
            if (c != '\\') {
                if (key)
                    keyText += static_cast<char>(c);
                else
                    b.Text(FText.substr(FPos, 1));
                ++FPos;
                continue;
            }
            const int e =
                FPos + 1 < FText.size() ? static_cast<unsigned char>(FText[FPos + 1]) : -1;
            long cp = -1;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                cp = e;
                break;
            case 'b':
                cp = '\b';
                break;
            case 'f':
                cp = '\f';
                break;
            case 'n':
                cp = '\n';
                break;
            case 'r':
                cp = '\r';
                break;
            case 't':
                cp = '\t';
                break;
            case 'u':
                break;
            default:
                return Fail(FR, FLine, "JSONの不正なｴｽｹｰﾌﾟです");
            }
            FPos += 2;
            bool escapedByte = false;
            if (e == 'u') {
                if (!ReadHex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    long low = -1;
                    if (FText.substr(FPos, 2) == "\\u") {
                        FPos += 2;
                        if (!ReadHex4(low))
                            return false;
                    }
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail(FR, FLine, "JSONのｻﾛｹﾞｰﾄﾍﾟｱが欠けています");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDCFF && !key) {
                    // A byte that UTF-8 could not carry (the trail byte of an escaped
                    // double-byte code may be below 80).
                    escapedByte = true;
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Fail(FR, FLine, "JSONのｻﾛｹﾞｰﾄﾍﾟｱが欠けています");
                }
            }
            if (key)
                PutUtf8(keyText, cp);
            else if (escapedByte)
                b.Byte(static_cast<unsigned char>(cp - 0xDC00));
            else
                b.CodePoint(cp);
        }
        if (key) {
            out = keyText;
            return true;
        }
        if (!b.Finish(out))
            return Fail(FR, FLine, b.Why());
        return true;
    }

    bool ReadHex4(long& cp) {
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = FPos < FText.size() ? HexValue(FText[FPos]) : -1;
            if (v < 0)
                return Fail(FR, FLine, "JSONの\\uの後に16進数4桁がありません");
            cp = cp * 16 + v;
            ++FPos;
        }
        return true;
    }

    std::string_view FText;
    bool FRaw;
    RecordTextResult& FR;
    std::size_t FPos = 0;
    int FLine = 1;
};

} // namespace

const char* RecordTextKey(Field f) {
    return kKeys[static_cast<int>(f)];
}

void TsvEscapeChar(std::string& out, unsigned char c) {
    TsvAscii(out, c);
}

std::string TsvField(BytesView cp932, bool raw) {
    return EscapeField(cp932, raw, Escaper{TsvAscii, TsvByte});
}

std::string TsvLine(const TIdRecord& rec, bool raw) {
    std::string line;
    for (int f = 0; f < kFieldCount; ++f) {
        if (f)
            line += '\t';
        line += TsvField(rec.Get(static_cast<Field>(f)), raw);
    }
    line += '\n';
    return line;
}

std::string JsonField(BytesView cp932, bool raw) {
    return "\"" + EscapeField(cp932, raw, Escaper{JsonAscii, JsonByte}) + "\"";
}

std::string JsonObject(const TIdRecord& rec, bool raw) {
    std::string out = "{";
    for (int f = 0; f < kFieldCount; ++f) {
        out += f ? ", \"" : "\"";
        out += kKeys[f];
        out += "\": " + JsonField(rec.Get(static_cast<Field>(f)), raw);
    }
    return out + "}";
}

RecordTextResult ReadRecordText(std::string_view text, RecordTextFormat format, bool raw) {
    RecordTextResult r;
    if (format == RecordTextFormat::Tsv) {
        ReadTsv(text, raw, r);
    } else {
        JsonReader reader(text, raw, r);
        reader.Read();
    }
    return r;
}

bool Utf8ToCp932(std::string_view utf8, Bytes& out, std::string& why) {
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const long cp = NextUtf8(utf8, i);
        if (cp < 0) {
            why = "UTF-8ではないﾊﾞｲﾄ0x" + Hex2(static_cast<unsigned char>(utf8[at])) + "があります";
            return false;
        }
        if (cp >= 0x80 && !Cp932CanHold(utf8.substr(at, i - at))) {
            why = "文字" + CodePointName(cp) + "はCP932で保存できません";
            return false;
        }
    }
    out = EncodeCp932(utf8);
    return true;
}

} // namespace quorix
