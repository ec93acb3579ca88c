#include "ledger/tables/ChartGroupCache.h"

#include <algorithm>
#include <map>

#include "ledger/LedgerConnection.h"
#include "ledger/RecordErrorPrompt.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace ChartGroupCache {
namespace {

struct Group {
  std::int32_t code = 0;
  std::string name;
  std::int16_t kind = 0, formatType = 0, taxCode = 0;
};

// Groups by number. The numbers 0..upperBound count as loaded (a number without a row is the
// empty group); a map, so a stored group number never sizes an allocation.
struct Cache {
  std::map<std::int32_t, Group> groups;
  std::int64_t upperBound = -1;
  std::int16_t entity = 0;  // 0: nothing loaded
};

Cache& cache() {
  static Cache c;
  return c;
}

bool cached(std::int32_t group) {
  const Cache& c = cache();
  return c.entity != 0 && c.entity == LedgerConnection::CurrentEntityNo() && group >= 0 && group <= c.upperBound;
}

}  // namespace

void GetGroupRec(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& formatType) {
  int silentRepeats = 0;
  for (;;) {
    try {
      std::int16_t kind = 0, taxCode = 0;
      GetGroupFields(group, code, name, kind, formatType, taxCode);
      return;
    } catch (const kv::RuntimeError& e) {
      // Error 52 is passed over without a message, but only a few times: a lasting one is shown.
      if (e.number() == kv::err::BadFileNameOrNumber && ++silentRepeats <= 3) continue;
      if (!RecordErrorPrompt::PromptRetry(e, 1)) return;
    }
  }
}

void GetGroupFields(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& kind,
                    std::int16_t& formatType, std::int16_t& taxCode) {
  if (cache().entity != LedgerConnection::CurrentEntityNo()) {
    LoadGroupCache();
    cache().entity = LedgerConnection::CurrentEntityNo();
  }
  if (group >= 0 && group <= cache().upperBound) {
    const auto it = cache().groups.find(group);
    const Group g = it == cache().groups.end() ? Group{} : it->second;
    code = g.code;
    name = g.name;
    kind = g.kind;
    formatType = g.formatType;
    taxCode = g.taxCode;
    return;
  }
  ChartGroupsTable::GRPSQLRead(group, code, name, kind, formatType, taxCode);
}

void LoadGroupCache() {
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  ChartGroupsTable::GRPOpenAll(rs, more);
  Cache& c = cache();
  c.groups.clear();
  c.upperBound = TableSupport::RowCount(rs);
  while (more) {
    std::int32_t number = 0;
    Group g;
    ChartGroupsTable::GRPReadNext(rs, number, g.code, g.name, g.kind, g.formatType, g.taxCode, more);
    if (!more) break;
    c.upperBound = std::max<std::int64_t>(c.upperBound, number);
    g.name = kv::RTrim(g.name);
    c.groups[number] = g;
  }
  ChartGroupsTable::GRPCloseRange(rs);
}

void ResetGroupCache() { cache().entity = 0; }

// A number without a row stays the empty group: the UPDATE changed no row for it.
void CacheFormatType(std::int32_t group, std::int16_t formatType) {
  if (!cached(group)) return;
  if (const auto it = cache().groups.find(group); it != cache().groups.end()) it->second.formatType = formatType;
}

void CacheTaxCode(std::int32_t group, std::int16_t taxCode) {
  if (!cached(group)) return;
  if (const auto it = cache().groups.find(group); it != cache().groups.end()) it->second.taxCode = taxCode;
}

void reset() { cache() = Cache{}; }

}  // namespace ChartGroupCache
