/*
 * Keeps the entity's settings in one zero-initialised static array; reset sets every element back
 * to 0.
 */
#include "data/SQLEntityBas.h"

namespace SQLEntityBas {

Settings& EntitySettings() {
  static Settings settings{};
  return settings;
}

void reset() { EntitySettings().fill(0); }

}  // namespace SQLEntityBas
