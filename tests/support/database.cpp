// The shop's database for a test: the core layer's part of the fixtures
// (fixtures.h declares it with the rest of seed).
#include "support/fixtures.h"

#include "core/dbfile.h"
#include "platform/dbconn.h"

namespace seed {

void freshDatabase() {
  TFrmdataconn *c = TFrmdataconn::create();
  c->setDatabasePath(dbfile::dbPath());
  checkdbfile(); // builds the tables
  patchdbfile(dbfile::header());
  db::connection();
}

} // namespace seed
