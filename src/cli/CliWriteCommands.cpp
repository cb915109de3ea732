// add, set and delete: changing records of the data file as the entry dialog does, through
// the save that the window uses (lock, backup, versions of other writers merged in).
#include "cli/CliCommands.h"
#include "core/merge/DataFileUpdate.h"
#include "core/pick/IdFormat.h"
#include "core/store/FileNameCase.h"
#include "core/text/Stamp.h"

#include <array>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace quorix::cli {
namespace {

// The field a "set" names: handle or memo1 ... memo7, in any letter case.
std::optional<Field> FieldArgument(const std::string& name) {
    std::string lower;
    for (char c : name)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "handle")
        return Field::Handle;
    if (lower.size() == 5 && lower.compare(0, 4, "memo") == 0 && lower[4] >= '1' && lower[4] <= '7')
        return MemoField(lower[4] - '0');
    return std::nullopt;
}

std::string FieldLabel(Field f) {
    return f == Field::Handle ? "handle" : "memo" + std::to_string(static_cast<int>(f) - 1);
}

// Notes on standard error that a value was cut to its field's width, as the dialog cuts it.
void NoteCut(CliContext& ctx, const std::string& name, BytesView value, Field f) {
    const std::size_t capacity = kRecordLayout[static_cast<int>(f)].Capacity;
    if (value.size() > capacity)
        std::fprintf(ctx.Err, "%s: %zuﾊﾞｲﾄを%zuﾊﾞｲﾄに切って保存します。\n", name.c_str(),
                     value.size(), capacity);
}

// What a change found; set inside the change, so that its last run is what is printed.
enum class Outcome { Done, NotFound, NoNth, Exists, Unchanged };

int ReportMissing(CliContext& ctx, Outcome o, const std::string& id, int count, int nth) {
    if (o == Outcome::NotFound)
        std::fprintf(ctx.Err, "ID[%s]は登録されていません。\n", id.c_str());
    else
        std::fprintf(ctx.Err, "ID[%s]は%d件しか登録されていません。(--nth %d)\n", id.c_str(), count,
                     nth);
    return 1;
}

void PrintRecord(CliContext& ctx, const char* what, const TIdRecord& rec) {
    const std::string line = std::string(what) + "\t" + RecordLine(ctx, rec);
    std::fwrite(line.data(), 1, line.size(), ctx.Out);
}

} // namespace

int RunAdd(CliContext& ctx) {
    std::string idArg;
    std::optional<std::string> handleArg;
    std::array<std::optional<std::string>, 8> memoArgs; // 1 .. 7
    bool again = false;
    ArgList args(ctx);
    while (args.Next()) {
        if (args.Is("--again")) {
            again = true;
        } else if (args.Is("--memo")) {
            std::string n, text;
            if (!args.TakeValue(n) || !args.TakeValue(text))
                return UsageError(ctx, "--memo needs a number (1 to 7) and a text");
            int i = 0;
            if (!NumberArgument(ctx, "--memo", n, 7, i))
                return 2;
            if (memoArgs[static_cast<std::size_t>(i)])
                return UsageError(ctx, "--memo " + n + " given twice");
            memoArgs[static_cast<std::size_t>(i)] = text;
        } else if (args.IsUnknownOption()) {
            return UsageError(ctx, "unknown option '" + args.Current() + "'");
        } else if (idArg.empty() && !handleArg) {
            idArg = args.Current();
            if (idArg.empty())
                return UsageError(ctx, "the ID is empty");
        } else if (!handleArg) {
            handleArg = args.Current();
        } else {
            return UsageError(ctx, "unexpected '" + args.Current() + "' (the handle is '" +
                                       *handleArg + "'; quote a handle with blanks)");
        }
    }
    if (idArg.empty())
        return UsageError(ctx, "an ID is needed");
    // As manual registration takes a typed ID: letters made capitals, nothing trimmed.
    Bytes id;
    if (!IdArgument(ctx, UpperAscii(idArg), id))
        return 1;

    TIdRecord rec;
    rec.Set(Field::ID, id);
    if (handleArg) {
        Bytes v;
        if (!StoredText(ctx, "handle", *handleArg, v))
            return 1;
        NoteCut(ctx, "handle", v, Field::Handle);
        rec.Set(Field::Handle, v);
    }
    for (int i = 1; i <= 7; ++i) {
        if (!memoArgs[static_cast<std::size_t>(i)])
            continue;
        Bytes v;
        const std::string name = "memo" + std::to_string(i);
        if (!StoredText(ctx, name, *memoArgs[static_cast<std::size_t>(i)], v))
            return 1;
        NoteCut(ctx, name, v, MemoField(i));
        rec.Set(MemoField(i), v);
    }
    // Both stamps are the time of registration.
    rec.Set(Field::FirstRegist, NowStamp());
    rec.Set(Field::LastPick, rec.FirstRegist());

    Outcome outcome = Outcome::Done;
    int existing = 0;
    const UpdateResult r = EditDataFile(ctx.DataFile, [&](RecordList& records) {
        existing = records.FindRun(id).Count;
        if (existing > 0 && !again) {
            outcome = Outcome::Exists;
            return false;
        }
        outcome = Outcome::Done;
        records.Insert(rec);
        return true;
    });
    if (const int status = UpdateStatus(ctx, r))
        return status;
    if (outcome == Outcome::Exists) {
        std::fprintf(ctx.Err, "ID[%s]は既に登録されています。(もう1件登録するには --again)\n",
                     id.c_str());
        return 1;
    }
    PrintRecord(ctx, "added", rec);
    return 0;
}

int RunSet(CliContext& ctx) {
    std::vector<std::string> pos;
    int nth = 1;
    ArgList args(ctx);
    while (args.Next()) {
        if (args.Is("--nth")) {
            std::string k;
            if (!args.TakeValue(k))
                return UsageError(ctx, "--nth needs a number");
            if (!NumberArgument(ctx, "--nth", k, 65535, nth))
                return 2;
        } else if (args.IsUnknownOption() && pos.size() < 2) {
            return UsageError(ctx, "unknown option '" + args.Current() + "'");
        } else {
            pos.push_back(args.Current());
        }
    }
    if (pos.size() != 3)
        return UsageError(ctx, pos.size() < 3
                                   ? "ID, field and value are needed"
                                   : "unexpected '" + pos[3] + "' (quote a value with blanks)");
    const std::optional<Field> field = FieldArgument(pos[1]);
    if (!field)
        return UsageError(ctx, "unknown field '" + pos[1] + "' (handle, memo1 ... memo7)");
    Bytes id, value;
    if (!IdArgument(ctx, pos[0], id) || !StoredText(ctx, FieldLabel(*field), pos[2], value))
        return 1;
    NoteCut(ctx, FieldLabel(*field), value, *field);
    const BytesView stored = CutToCapacity(value, kRecordLayout[static_cast<int>(*field)].Capacity);

    Outcome outcome = Outcome::Done;
    int count = 0;
    TIdRecord after;
    const UpdateResult r = EditDataFile(ctx.DataFile, [&](RecordList& records) {
        const IdRun run = records.FindRun(id);
        count = run.Count;
        if (run.Count == 0 || nth > run.Count) {
            outcome = run.Count == 0 ? Outcome::NotFound : Outcome::NoNth;
            return false;
        }
        const int p = run.First + nth - 1;
        after = records.At(p);
        if (after.Get(*field) == stored) {
            outcome = Outcome::Unchanged;
            return false;
        }
        outcome = Outcome::Done;
        // As the dialog's edit: a handle keeps its place in the handle list.
        records.SetField(p, *field, stored);
        after = records.At(p);
        return true;
    });
    if (const int status = UpdateStatus(ctx, r))
        return status;
    if (outcome == Outcome::NotFound || outcome == Outcome::NoNth)
        return ReportMissing(ctx, outcome, pos[0], count, nth);
    PrintRecord(ctx, outcome == Outcome::Unchanged ? "unchanged" : "changed", after);
    return 0;
}

int RunDelete(CliContext& ctx) {
    std::vector<std::string> pos;
    int nth = 0; // 0: the first one, unless --all
    bool all = false;
    ArgList args(ctx);
    while (args.Next()) {
        if (args.Is("--nth")) {
            std::string k;
            if (!args.TakeValue(k))
                return UsageError(ctx, "--nth needs a number");
            if (!NumberArgument(ctx, "--nth", k, 65535, nth))
                return 2;
        } else if (args.Is("--all")) {
            all = true;
        } else if (args.IsUnknownOption()) {
            return UsageError(ctx, "unknown option '" + args.Current() + "'");
        } else {
            pos.push_back(args.Current());
        }
    }
    if (pos.size() != 1)
        return UsageError(ctx, pos.empty() ? "an ID is needed" : "one ID only");
    if (all && nth)
        return UsageError(ctx, "--nth and --all exclude each other");
    if (!nth)
        nth = 1;
    Bytes id;
    if (!IdArgument(ctx, pos[0], id))
        return 1;

    Outcome outcome = Outcome::Done;
    int count = 0;
    std::vector<TIdRecord> deleted;
    const UpdateResult r = EditDataFile(ctx.DataFile, [&](RecordList& records) {
        deleted.clear();
        const IdRun run = records.FindRun(id);
        count = run.Count;
        if (run.Count == 0 || nth > run.Count) {
            outcome = run.Count == 0 ? Outcome::NotFound : Outcome::NoNth;
            return false;
        }
        outcome = Outcome::Done;
        const int first = all ? run.First : run.First + nth - 1;
        for (int n = all ? run.Count : 1; n > 0; --n) {
            deleted.push_back(records.At(first));
            records.Remove(first);
        }
        return true;
    });
    if (const int status = UpdateStatus(ctx, r))
        return status;
    if (outcome != Outcome::Done)
        return ReportMissing(ctx, outcome, pos[0], count, nth);
    for (const TIdRecord& rec : deleted)
        PrintRecord(ctx, "deleted", rec);
    return 0;
}

int RunNew(CliContext& ctx) {
    std::vector<std::string> pos;
    ArgList args(ctx);
    while (args.Next()) {
        if (args.IsUnknownOption())
            return UsageError(ctx, "unknown option '" + args.Current() + "'");
        pos.push_back(args.Current());
    }
    if (pos.size() != 1)
        return UsageError(ctx, pos.empty() ? "the FILE to make is needed" : "one FILE only");
    // A name that differs only in letter case from one file there means that file.
    const std::string file = MeantFileName(pos[0]);
    ctx.DataFile = file;
    const auto exists = [&] {
        struct stat st {};
        return ::lstat(file.c_str(), &st) == 0;
    };
    const auto refuse = [&] {
        std::fprintf(ctx.Err, "既に[%s]が存在します。(新しいﾃﾞｰﾀﾌｧｲﾙには別の名前を)\n",
                     file.c_str());
        return 1;
    };
    if (exists())
        return refuse();
    // The save every writer uses: under the writer lock, user-only, with its lineage record.
    UpdateOptions options;
    options.CreateIfMissing = true;
    bool appeared = false;
    const UpdateResult r = UpdateDataFile(
        file,
        [&](TIdStore&) {
            appeared = exists(); // made meanwhile by another program: left alone
            return !appeared;
        },
        options);
    if (r.Status == IoStatus::Ok && appeared)
        return refuse();
    if (const int status = UpdateStatus(ctx, r))
        return status;
    std::fprintf(ctx.Out, "created %s\n", file.c_str());
    return 0;
}

} // namespace quorix::cli
