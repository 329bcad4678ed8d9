/*
 * Builds a reproducible benchmark shop database: a product catalogue, partner and clerk names,
 * then years of purchase and sales lines written straight into the program's SQLite file.
 * generate() drives it all. It resets the program's connection to a fresh file, drops the
 * line-table indexes and the kept_ triggers, and fills partners and both line tables through raw
 * prepared statements in one transaction. It then recreates the indexes and reinstalls the kept
 * totals. The catalogue has its own random stream, so catalogue() and openOrGenerate() can rebuild
 * it from the options alone. All other data comes from one stream seeded by o.seed, so the order
 * of the calls that draw from it fixes every later value.
 */
#include "shopgen.h"
#include <QFileInfo>

#include "core/dbfile.h"
#include "core/keptotals.h"
#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <string>

namespace shopgen {

namespace {

using Rng = std::mt19937_64;

const char *const classNames[] = {
    "电器", "手机", "电脑配件", "服装", "鞋帽", "食品",   "饮料", "酒水", "日用品", "化妆品", "文具", "五金",   "建材",
    "灯具", "家具", "厨具",     "玩具", "母婴", "运动",   "汽配", "茶叶", "粮油",   "调料",   "药品", "保健品", "图书",
    "箱包", "钟表", "眼镜",     "饰品", "花卉", "宠物用品", "农资", "电工", "卫浴",   "布艺",   "乐器", "数码",   "办公设备",
    "床上用品"};
const char *const brands[] = {"华星", "金达", "康宁", "新悦", "飞跃", "雅致", "宝利", "恒通", "天元", "永顺", "利达",
                              "美佳", "东方", "长城", "海纳", "百合", "青松", "远航", "同兴", "福满", "盛世", "瑞丰",
                              "嘉禾", "安泰", "鸿运", "大地", "星光", "欣欣", "和美", "老字号"};
const char *const nouns[] = {"电视机", "洗衣机", "冰箱",   "空调",   "电饭煲", "电水壶", "台灯",   "吊灯",   "插座",
                             "开关",   "电线",   "螺丝",   "钉子",   "扳手",   "锤子",   "水龙头", "花洒",   "毛巾",
                             "牙刷",   "牙膏",   "洗发水", "沐浴露", "香皂",   "洗衣粉", "纸巾",   "杯子",   "碗",
                             "盘子",   "锅",     "菜刀",   "筷子",   "衬衫",   "T恤",    "裤子",   "外套",   "袜子",
                             "帽子",   "运动鞋", "皮鞋",   "拖鞋",   "书包",   "钱包",   "手表",   "眼镜",   "项链",
                             "笔记本", "钢笔",   "铅笔",   "橡皮",   "文件夹", "打印纸", "墨盒",   "鼠标",   "键盘",
                             "耳机",   "充电器", "数据线", "手机壳", "U盘",    "大米",   "面粉",   "食用油", "酱油",
                             "醋",     "盐",     "白糖",   "绿茶",   "红茶",   "白酒",   "啤酒",   "矿泉水", "果汁",
                             "饼干",   "方便面", "奶粉",   "尿不湿", "玩具车", "积木",   "篮球",   "羽毛球拍", "枕头",
                             "被子",   "床单",   "窗帘",   "沙发",   "椅子",   "桌子",   "花盆",   "狗粮",   "猫砂",
                             "化肥",   "种子",   "机油",   "雨刷",   "吉他",   "维生素", "感冒药", "创可贴"};
const char *const specWords[] = {"小号", "中号", "大号", "特大号", "S",     "M",     "L",     "XL",    "XXL",
                                 "红色", "黑色", "白色", "蓝色",   "灰色",  "500ml", "1L",    "2.5L",  "250g",
                                 "500g", "1kg",  "5kg",  "10kg",   "32寸",  "39寸",  "42寸",  "55寸",  "1.5匹",
                                 "2匹",  "标准", "加厚", "豪华",   "经济装", "礼盒装", "12支装", "24罐", "6瓶装"};
const char *const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯"};
const char *const givenChars[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
                                  "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "建", "国",
                                  "文", "辉", "玲", "斌", "宇", "浩", "凯", "晨", "欣", "琳", "鹏", "飞", "亮"};
const char *const places[] = {"东城", "西城", "南湖", "北山", "江南", "河西", "滨海", "新城", "高新", "开发区",
                              "城关", "临江", "东山", "西湖", "金桥", "红星", "光明", "解放", "人民", "胜利"};
const char *const trades[] = {"商贸", "贸易", "电器", "五金", "食品", "百货", "日化", "服饰", "建材", "批发"};

// The word tables hold UTF-8 literals, so each piece goes through fromUtf8 before being joined
// into a QString.
QString u(const char *s) { return QString::fromUtf8(s); }

// Taking the array by reference lets N come from the table itself, so the index range 0..N-1
// always matches its length.
template <size_t N> const char *pick(Rng &rng, const char *const (&a)[N]) {
  return a[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

double uniform(Rng &rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
int between(Rng &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool chance(Rng &rng, double p) { return uniform(rng, 0, 1) < p; }
// Rounds to two decimals, e.g. 12.345678 → 1234.5678 → 1235 → 12.35.
double cents(double x) { return std::round(x * 100) / 100; }

// Picks index i with weight 1 / (i + 10)^0.8: a long tail, the best sellers
// a few hundred times more often than the rarest.
class Popularity {
public:
  // m_cum[i] is the running sum of the weights up to i. For n = 3 that is 10^-0.8, then plus
  // 11^-0.8, then plus 12^-0.8.
  explicit Popularity(size_t n) : m_cum(n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
      m_cum[i] = sum += std::pow(double(i) + 10, -0.8);
  }
  // Draws x below the total weight. upper_bound finds the first running sum above x, so each index
  // is hit with a chance proportional to its own weight.
  size_t operator()(Rng &rng) const {
    const double x = uniform(rng, 0, m_cum.back());
    return size_t(std::upper_bound(m_cum.begin(), m_cum.end(), x) - m_cum.begin());
  }

private:
  std::vector<double> m_cum;
};

QString letters(Rng &rng, int n) {
  QString s;
  for (int i = 0; i < n; ++i)
    s += QChar('A' + between(rng, 0, 25));
  return s;
}

std::vector<Product> makeCatalogue(const Options &o) {
  // XOR with a fixed constant gives the catalogue a stream of its own. generate() can then draw
  // names and lines from o.seed without shifting the products, and catalogue() reproduces them
  // exactly.
  Rng rng(o.seed ^ 0x5eedca7a1095eULL);
  std::vector<Product> out;
  out.reserve(size_t(o.products));
  QSet<QString> usedCodes, usedNames;
  while (int(out.size()) < o.products) {
    const QString cls = u(pick(rng, classNames));
    QString name = u(pick(rng, brands)) + u(pick(rng, nouns));
    if (chance(rng, 0.4))
      name += QString::number(between(rng, 1, 99)) + QStringLiteral("型");
    // A name may repeat across classes but not within one. A repeat is skipped without drawing
    // specs or a code.
    if (usedNames.contains(cls + '\t' + name))
      continue;
    usedNames.insert(cls + '\t' + name);
    // A code typed like the initials of the name, made unique by digits.
    QString code;
    // Codes are drawn until unused. The set also holds the lettered per-spec codes added below, so
    // later draws avoid them too.
    do
      code = letters(rng, between(rng, 2, 4)) + (chance(rng, 0.7) ? QString::number(between(rng, 1, 999)) : QString());
    while (usedCodes.contains(code));
    usedCodes.insert(code);
    // Capped by the products still missing, so the catalogue ends at exactly o.products entries.
    // Example: with 2 left and 4 drawn, only 2 specs are tried.
    const int specs = std::min(between(rng, 1, 4), o.products - int(out.size()));
    const bool shareCode = chance(rng, 0.6); // one code for every specification
    // Drawn uniformly on a log scale between 1 and 3000, so cheap items are as common per decade
    // as expensive ones. Each spec then varies it by 0.8 to 1.3.
    const double cost = cents(std::exp(uniform(rng, std::log(1.0), std::log(3000.0))));
    QSet<QString> specsOfName;
    // A repeated spec word is skipped, so a name can end with fewer specs than drawn. The outer
    // loop then makes up the count with further names.
    for (int i = 0; i < specs; ++i) {
      QString spec = u(pick(rng, specWords));
      if (specsOfName.contains(spec))
        continue;
      specsOfName.insert(spec);
      QString c = code;
      // Without a shared code, the first spec keeps the plain code and later ones get B, C, D
      // appended ('A' + i for i = 1..3).
      if (!shareCode && i > 0) {
        c = code + QChar('A' + i);
        usedCodes.insert(c);
      }
      out.push_back({cls, name, spec, c, cents(cost * uniform(rng, 0.8, 1.3))});
    }
  }
  std::shuffle(out.begin(), out.end(), rng); // popularity rank is the position
  return out;
}

QString personName(Rng &rng) {
  QString s = u(pick(rng, surnames)) + u(pick(rng, givenChars));
  if (chance(rng, 0.7))
    s += u(pick(rng, givenChars));
  return s;
}

// Calls make until n distinct names exist. The same lambda state (the shared rng) advances on
// every call, including rejected ones.
QStringList uniqueNames(int n, const std::function<QString()> &make) {
  QStringList out;
  QSet<QString> seen;
  while (out.size() < n) {
    QString s = make();
    if (s.size() > 20) // the partner columns hold 20 characters
      s.truncate(20);
    if (seen.contains(s)) {
      // A clash is retried once as the first 17 characters plus the current count. If that still
      // clashes, the name is dropped and make runs again.
      s = s.left(17) + QString::number(out.size());
      if (seen.contains(s))
        continue;
    }
    seen.insert(s);
    out << s;
  }
  return out;
}

// A prepared statement on the raw handle: binding a million rows through Qt
// would take most of the generation time.
class Insert {
public:
  // m_handle is stored only after a successful prepare. A throwing constructor never runs the
  // destructor, so no half-built statement is finalized.
  Insert(sqlite3 *h, const char *sql) {
    if (sqlite3_prepare_v2(h, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
      throw Error(QString::fromUtf8(sqlite3_errmsg(h)));
    m_handle = h;
  }
  ~Insert() { sqlite3_finalize(m_stmt); }
  Insert &text(int i, const std::string &s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so the string may be a temporary
    // that dies before run().
    sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Insert &real(int i, double v) {
    sqlite3_bind_double(m_stmt, i, v);
    return *this;
  }
  Insert &integer(int i, qint64 v) {
    sqlite3_bind_int64(m_stmt, i, v);
    return *this;
  }
  Insert &null(int i) {
    sqlite3_bind_null(m_stmt, i);
    return *this;
  }
  // sqlite3_reset clears the step state but keeps the bindings. Callers rebind every parameter for
  // each row so no value leaks from the previous one.
  void run() {
    if (sqlite3_step(m_stmt) != SQLITE_DONE)
      throw Error(QString::fromUtf8(sqlite3_errmsg(m_handle)));
    sqlite3_reset(m_stmt);
  }

private:
  sqlite3 *m_handle = nullptr;
  sqlite3_stmt *m_stmt = nullptr;
};

std::string s8(const QString &s) { return s.toStdString(); }

struct ProductText {
  std::string cls, name, spec, code;
};

// One side's lines: tickets of one to six lines of one partner on one day,
// spread evenly over the years so that ids grow with the dates.
void writeLines(sqlite3 *h, bool purchase, qint64 count, const Options &o, Rng &rng,
                const std::vector<Product> &products, const std::vector<ProductText> &texts,
                const Popularity &productPick, const std::vector<std::string> &partners,
                const std::vector<std::string> &clerks) {
  // The literal 0 fills 是否还款 on every line. The other fourteen columns are bound by position 1..14
  // in the order written below.
  const std::string sql =
      purchase ? "INSERT INTO ypRk (商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, "
                 "欠款金额, 供货商, 入库人, 入库日期, 是否还款, 备注, 单据号) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,?,?)"
               : "INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, "
                 "欠款金额, 客户, 出库人, 出库日期, 是否还款, 备注, 单据号) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,?,?)";
  Insert ins(h, sql.c_str());
  const Popularity partnerPick(partners.size());
  // The span counts both ends. For example, 2019-01-01 to 2019-01-03 gives 3 days.
  const qint64 days = o.first.daysTo(o.last) + 1;
  const std::string empty;
  // Eight of the thirteen entries are empty, so about five lines in eight carry no note.
  const std::string notes[] = {"", "", "", "", "", "", "", "", "老客户", "送货上门", "含税", "赠品", "急需"};
  qint64 written = 0;
  int dayCounter = 0;
  qint64 lastDay = -1;
  // The loop body only runs with count > 0, so the division below never divides by zero.
  while (written < count) {
    const qint64 dayIndex = std::min(days - 1, written * days / count);
    if (dayIndex != lastDay) {
      // The document counter restarts each day, so numbers read as the date, a four-digit serial
      // and a letter, e.g. yyyyMMdd0001K.
      lastDay = dayIndex;
      dayCounter = 0;
    }
    const QDate day = o.first.addDays(dayIndex);
    const std::string date = s8(day.toString(QStringLiteral("yyyy-MM-dd")));
    const bool anonymous = chance(rng, purchase ? o.noSupplierShare : o.walkInShare);
    const std::string &partner = anonymous ? empty : partners[partnerPick(rng)];
    const std::string &clerk = clerks[size_t(between(rng, 0, int(clerks.size()) - 1))];
    const bool isReturn = chance(rng, o.returnShare);
    std::string djh;
    if (chance(rng, o.documentShare))
      djh = s8(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(++dayCounter, 4, 10, QChar('0')) +
               QChar('A' + between(rng, 0, 25)));
    // Returns are single-line tickets. The inner loop also stops at count, so the last ticket may
    // be cut short.
    const int n = isReturn ? 1 : between(rng, 1, 6);
    for (int k = 0; k < n && written < count; ++k, ++written) {
      const size_t p = productPick(rng);
      const Product &pr = products[p];
      const ProductText &t = texts[p];
      const bool weighed = pr.spec.endsWith(QStringLiteral("kg")) || pr.spec.endsWith(QStringLiteral("g"));
      double qty = purchase ? between(rng, 2, 60) : between(rng, 1, 5);
      // Weighed goods get a fractional quantity rounded to thousandths, up to 50 on purchase and 5
      // on sale.
      if (weighed)
        qty = std::round(uniform(rng, 0.2, purchase ? 50 : 5) * 1000) / 1000;
      // Returns are negative and capped in size. For example, a purchase quantity of 37 becomes
      // −5, and a sale of 3 becomes −2.
      if (isReturn)
        qty = -std::min(qty, purchase ? 5.0 : 2.0);
      // Prices drift over the years and vary a little from line to line.
      const double drift = 1 + 0.15 * double(dayIndex) / double(days);
      const double price = cents(pr.cost * drift * (purchase ? uniform(rng, 0.95, 1.05) : uniform(rng, 1.2, 1.6)));
      // Kept to four decimals because quantities can have three. For example, 2.35 × 1.234 =
      // 2.8999.
      const double total = std::round(price * qty * 10000) / 10000;
      double owed = 0;
      // Only ordinary lines with a named partner can be left owing, between 20% and 100% of the
      // total. The paid column is always total minus owed.
      if (!isReturn && !anonymous && chance(rng, o.owedShare))
        owed = cents(total * uniform(rng, 0.2, 1.0));
      ins.text(1, t.cls).text(2, t.name).text(3, t.spec).text(4, t.code);
      ins.real(5, price).real(6, qty).real(7, total).real(8, total - owed).real(9, owed);
      ins.text(10, partner).text(11, clerk).text(12, date);
      ins.text(13, notes[size_t(between(rng, 0, int(std::size(notes)) - 1))]);
      // Tickets without a document number store NULL rather than an empty string.
      if (djh.empty())
        ins.null(14);
      else
        ins.text(14, djh);
      ins.run();
    }
  }
}

} // namespace

// Draws nothing from o.seed's stream, so it matches the products of any generate() run with the
// same options.
std::vector<Product> catalogue(const Options &o) { return makeCatalogue(o); }

Shop generate(const QString &folder, const Options &o) {
  QElapsedTimer timer;
  timer.start();
  Shop shop;
  // The folder must exist before programfolder::setPath, because dbfile::dbPath() derives the file
  // location from it.
  QDir().mkpath(folder);
  programfolder::setPath(folder);
  // The previous connection is torn down so the new one opens the path set just above, not an old
  // file.
  TFrmdataconn::destroy();
  TFrmdataconn *conn = TFrmdataconn::create();
  conn->setDatabasePath(dbfile::dbPath());
  shop.databasePath = dbfile::dbPath();
  // The file is removed before checkdbfile, so the schema is always created from scratch in an
  // empty database.
  QFile::remove(shop.databasePath);
  bool ok = false;
  checkdbfile(&ok);
  if (!ok || !patchdbfile(dbfile::header()))
    throw Error(QStringLiteral("cannot create %1").arg(shop.databasePath));

  shop.products = makeCatalogue(o);
  QSet<QString> classes;
  for (const Product &p : shop.products)
    classes.insert(p.cls);
  shop.classes = classes.values();
  shop.classes.sort();

  // Names, partners and every line draw from this one generator in order. Reordering the calls
  // below changes all the data after the moved call.
  Rng rng(o.seed);
  shop.customers = uniqueNames(o.customers, [&] {
    return chance(rng, 0.8) ? personName(rng) : u(pick(rng, places)) + u(pick(rng, trades)) + QStringLiteral("店");
  });
  shop.suppliers = uniqueNames(o.suppliers, [&] {
    return u(pick(rng, places)) + u(pick(rng, brands)) + u(pick(rng, trades)) + QStringLiteral("有限公司");
  });
  shop.clerks = uniqueNames(o.clerks, [&] { return personName(rng); });

  std::vector<ProductText> texts;
  texts.reserve(shop.products.size());
  for (const Product &p : shop.products)
    texts.push_back({s8(p.cls), s8(p.name), s8(p.spec), s8(p.code)});
  // Names are converted to UTF-8 once here rather than on every one of the many rows that bind
  // them.
  auto utf8 = [](const QStringList &l) {
    std::vector<std::string> v;
    for (const QString &s : l)
      v.push_back(s8(s));
    return v;
  };
  const std::vector<std::string> customers = utf8(shop.customers), suppliers = utf8(shop.suppliers),
                                 clerks = utf8(shop.clerks);

  QSqlDatabase c = db::connection();
  // The Qt SQLite driver exposes its native sqlite3* inside the handle QVariant. The raw
  // statements then share the same connection and the same transaction as db::exec.
  auto *h = *static_cast<sqlite3 *const *>(c.driver()->handle().data());
  // Generation only: a large page cache keeps the index inserts in memory,
  // and a crash just means generating again. Closing the connection at the
  // end brings the program's own settings back.
  db::exec(QStringLiteral("PRAGMA synchronous=OFF"));
  // A negative cache_size is in kibibytes, so this asks for roughly 400 MB of page cache.
  db::exec(QStringLiteral("PRAGMA cache_size=-400000"));
  // The schema's indexes on the line tables are set aside while the lines
  // go in and built again from their own statements afterwards: building an
  // index once is several times faster than keeping it up row by row.
  QStringList indexes;
  {
    // Only indexes with stored SQL are taken, since automatic ones have none and could not be
    // recreated. Names and statements are saved in matching order before anything is dropped.
    QSqlQuery q = db::exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                          "AND sql IS NOT NULL AND lower(tbl_name) IN ('yprk', 'ypck')"));
    QStringList names;
    while (q.next()) {
      names << q.value(0).toString();
      indexes << q.value(1).toString();
    }
    for (const QString &n : names)
      db::exec(QStringLiteral("DROP INDEX %1").arg(n));
    // The kept totals likewise: their triggers go, and the totals are made
    // from the lines once at the end.
    q = db::exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'kept\\_%' ESCAPE '\\'"));
    names.clear();
    while (q.next())
      names << q.value(0).toString();
    for (const QString &n : names)
      db::exec(QStringLiteral("DROP TRIGGER %1").arg(n));
  }
  {
    db::Transaction tx;
    // Customers are written as type '1' and suppliers as type '2'. openOrGenerate() reads them
    // back by these values in insertion order.
    Insert partner(h, "INSERT INTO KhGHS (Peocode, Peotype, PeoTel, PeoAddr, PeoDXTX) VALUES (?,?,?,?,?)");
    auto addPartners = [&](const std::vector<std::string> &names, const char *type) {
      for (const std::string &n : names) {
        // Gives "13" followed by nine zero-padded digits, an eleven-digit number.
        const std::string tel = s8(QStringLiteral("13%1").arg(between(rng, 0, 999999999), 9, 10, QChar('0')));
        partner.text(1, n).text(2, type).text(3, tel).text(4, s8(u(pick(rng, places)) + QStringLiteral("路%1号")
                                                                                             .arg(between(rng, 1, 300))));
        partner.integer(5, chance(rng, 0.5) ? 1 : 0).run();
      }
    };
    addPartners(customers, "1");
    addPartners(suppliers, "2");
    const Popularity productPick(shop.products.size());
    writeLines(h, true, o.purchaseLines, o, rng, shop.products, texts, productPick, suppliers, clerks);
    writeLines(h, false, o.salesLines, o, rng, shop.products, texts, productPick, customers, clerks);
    // The saved index statements run inside the same transaction, after every line is in, so each
    // index is built once.
    for (const QString &sql : indexes)
      db::exec(sql);
    tx.commit();
  }
  // Runs after the commit, once the trigger-free line tables are complete.
  keptotals::install();
  shop.purchaseLines = o.purchaseLines;
  shop.salesLines = o.salesLines;
  conn->close();
  shop.seconds = timer.elapsed() / 1000.0;
  return shop;
}

Shop openOrGenerate(const QString &folder, const Options &o, bool reuse, QTextStream &out) {
  Shop shop;
  // The catalogue is rebuilt from the options, so a reused file only matches when it was generated
  // with the same --products and --seed.
  if (reuse && QFileInfo::exists(folder + QStringLiteral("/dbOffice.db"))) {
    shop.products = catalogue(o);
    shop.databasePath = folder + QStringLiteral("/dbOffice.db");
    TFrmdataconn::destroy();
    TFrmdataconn::create()->setDatabasePath(shop.databasePath);
    // The partner and clerk lists as the file holds them, so a reused shop
    // serves the benchmarks like a fresh one.
    auto column = [](const char *sql) {
      QStringList v;
      QSqlQuery q = db::exec(QString::fromUtf8(sql));
      while (q.next())
        v << q.value(0).toString();
      return v;
    };
    shop.customers = column("SELECT Peocode FROM KhGHS WHERE Peotype = '1' ORDER BY PeoId");
    shop.suppliers = column("SELECT Peocode FROM KhGHS WHERE Peotype = '2' ORDER BY PeoId");
    // Clerks come back sorted by name from the sales lines. Only clerks who wrote at least one
    // sales line appear.
    shop.clerks = column("SELECT DISTINCT 出库人 FROM ypck ORDER BY 1");
    QSet<QString> classes;
    for (const Product &p : shop.products)
      classes.insert(p.cls);
    shop.classes = classes.values();
    shop.classes.sort();
    // A file with no customer partners is rejected, since the benchmarks draw customers from this
    // list.
    if (shop.customers.isEmpty())
      throw Error(QStringLiteral("%1 holds no customers: generate it again without --reuse").arg(shop.databasePath));
    TFrmdataconn::instance()->close(); // as generate() leaves it
    out << "reusing " << shop.databasePath << Qt::endl;
    return shop;
  }
  shop = generate(folder, o);
  out << QStringLiteral("generated %1 products, %2 purchase and %3 sales lines in %4 s")
             .arg(shop.products.size())
             .arg(shop.purchaseLines)
             .arg(shop.salesLines)
             .arg(shop.seconds, 0, 'f', 1)
      << Qt::endl;
  return shop;
}

// Index 0 is skipped as the program name. Every flag but --reuse consumes the next argument as its
// value. A trailing flag with no value prints the usage and fails.
bool parseArgs(const QStringList &args, Options &o, QString &folder, bool &reuse,
               const std::map<QString, std::function<void(const QString &)>> &own, const QString &usage,
               QTextStream &out) {
  for (int i = 1; i < args.size(); ++i) {
    const QString a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--reuse")) {
      reuse = true;
      continue;
    }
    if (!hasValue) {
      out << "usage: " << usage << Qt::endl;
      return false;
    }
    const QString v = args[++i];
    if (a == QLatin1String("--sales"))
      o.salesLines = v.toLongLong();
    else if (a == QLatin1String("--purchases"))
      o.purchaseLines = v.toLongLong();
    else if (a == QLatin1String("--products"))
      o.products = v.toInt();
    else if (a == QLatin1String("--seed"))
      o.seed = v.toULongLong();
    else if (a == QLatin1String("--folder"))
      folder = v;
    else if (auto it = own.find(a); it != own.end())
      it->second(v);
    else {
      out << "usage: " << usage << Qt::endl;
      return false;
    }
  }
  return true;
}

// Sorts in place and indexes by q × size, capped at the last entry. With 10 timings, q = 0.9 picks
// sorted[9]. q = 1.0 also gives the maximum.
double Stats::at(double q) {
  if (ms.empty())
    return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
}

// The label is left-aligned in 44 characters so the lines of a report line up. Each at() call
// sorts the timings again.
QString Stats::line(const QString &what) {
  return QStringLiteral("%1: n=%2 median %3 ms, p90 %4 ms, p99 %5 ms, max %6 ms")
      .arg(what, -44)
      .arg(ms.size())
      .arg(at(0.5), 0, 'f', 3)
      .arg(at(0.9), 0, 'f', 3)
      .arg(at(0.99), 0, 'f', 3)
      .arg(at(1.0), 0, 'f', 3);
}

} // namespace shopgen
