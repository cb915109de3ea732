// list and show: the records of the data file.
#include "cli/CliCommands.h"
#include "core/store/DataFile.h"
#include "core/text/Cp932Codec.h"

#include <string>

namespace quorix::cli {
namespace {

const char* const kFieldNames[kFieldCount] = {"ID",    "Handle",      "Memo1",   "Memo2",
                                              "Memo3", "Memo4",       "Memo5",   "Memo6",
                                              "Memo7", "FirstRegist", "LastPick"};

// Loads the data file; on failure prints its message and returns false (the records read
// so far stay in the store).
bool Load(CliContext& ctx, TIdStore& store) {
    const LoadResult r = LoadDataFile(ctx.DataFile, store);
    if (r.Status == LoadStatus::Ok)
        return true;
    std::fprintf(ctx.Err, "%s\n", r.Message.c_str());
    return false;
}

void PutTsvLine(CliContext& ctx, const TIdRecord& rec) {
    std::string line;
    for (int f = 0; f < kFieldCount; ++f) {
        if (f)
            line += '\t';
        line += EscapeField(std::string(rec.Get(static_cast<Field>(f))));
    }
    line += '\n';
    PutText(ctx, line);
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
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
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

int RunList(CliContext& ctx) {
    std::string format = "tsv";
    for (std::size_t i = 0; i < ctx.Args.size(); ++i) {
        if (ctx.Args[i] == "--format" && i + 1 < ctx.Args.size()) {
            format = ctx.Args[++i];
        } else {
            std::fprintf(ctx.Err, "quorixw-cli list: unexpected '%s'\n", ctx.Args[i].c_str());
            PrintUsage(ctx.Err);
            return 2;
        }
    }
    if (format != "tsv" && format != "json") {
        std::fprintf(ctx.Err, "quorixw-cli list: unknown format '%s'\n", format.c_str());
        PrintUsage(ctx.Err);
        return 2;
    }
    TIdStore store;
    const bool ok = Load(ctx, store);
    if (format == "tsv") {
        for (int i = 0; i < store.Count(); ++i)
            PutTsvLine(ctx, store.RecordAt(i));
    } else {
        // JSON is UTF-8 by definition; --raw keeps the CP932 bytes inside the strings.
        std::string out = "[";
        for (int i = 0; i < store.Count(); ++i) {
            out += i ? ",\n {" : "\n {";
            for (int f = 0; f < kFieldCount; ++f) {
                const std::string v(store.RecordAt(i).Get(static_cast<Field>(f)));
                out += (f ? ", " : "") + JsonString(kFieldNames[f]) + ": " +
                       JsonString(ctx.Raw ? v : DecodeCp932(v));
            }
            out += "}";
        }
        out += store.Count() ? "\n]\n" : "]\n";
        std::fwrite(out.data(), 1, out.size(), ctx.Out);
    }
    return ok ? 0 : 1;
}

int RunShow(CliContext& ctx) {
    if (ctx.Args.size() != 1) {
        PrintUsage(ctx.Err);
        return 2;
    }
    TIdStore store;
    const bool ok = Load(ctx, store);
    const std::string id = ctx.Raw ? ctx.Args[0] : EncodeCp932(ctx.Args[0]);
    const int pos = store.FindID(id);
    if (pos < 0) {
        std::fprintf(ctx.Err, "ID[%s]は登録されていません。\n", ctx.Args[0].c_str());
        return 1;
    }
    PutTsvLine(ctx, store.RecordAt(pos));
    return ok ? 0 : 1;
}

} // namespace quorix::cli
