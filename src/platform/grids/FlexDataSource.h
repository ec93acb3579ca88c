// What a flexible grid asks of a data source that shows rows it does not hold itself: field and
// record counts, field names, cell texts, and edited cell texts handed back. Records and fields
// are numbered from 0.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

class FlexDataSource {
 public:
  virtual ~FlexDataSource() = default;
  virtual std::int32_t GetFieldCount() = 0;
  virtual std::int32_t GetRecordCount() = 0;
  virtual std::string GetFieldName(std::int32_t field) = 0;
  virtual std::string GetData(std::int32_t field, std::int32_t record) = 0;
  virtual void SetData(std::int32_t field, std::int32_t record, const std::string& newData) = 0;
  // Puts the records in the order of one field; false when the source cannot order them (the
  // grid then leaves the rows as they are: it holds none it could reorder).
  virtual bool SortByField(std::int32_t field, bool descending) {
    (void)field;
    (void)descending;
    return false;
  }
};

}  // namespace kv
