#pragma once
// Who wrote a version of the data file: a random id made once per user state folder
// ($XDG_STATE_HOME/QuorixW/writer-id, 16 hex digits), so that two user accounts or two
// HOMEs are two writers even on one machine. Every process of one user shares it.
#include <string>

namespace quorix {

// The writer id of this user, made (user-only) on first use. Empty only when the state
// folder can neither be read nor written: lineage is then not recorded.
std::string WriterId();

// True when `id` has the form of a writer id (16 lowercase hex digits).
bool IsWriterId(const std::string& id);

} // namespace quorix
