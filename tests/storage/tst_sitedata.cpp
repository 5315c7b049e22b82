// Per-site settings: permission decisions, zoom (DPR) and device modes, in the
// profile's file and in the private in-memory database.

#include "storage/dbworker.h"
#include "support/dbfileprobe.h"
#include "support/tempprofile.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

namespace
{

const QString siteA = QStringLiteral("https://a.example");
const QString siteB = QStringLiteral("https://b.example:8080");

// How a test reads a stored NULL, told apart from any number the code could write.
const int N = -100;

// One row of a query on a connection of the worker, NULL read as N.
QList<int> intRow(const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    QList<int> row;
    if (!query.exec() || !query.next())
        return row;
    for (int i = 0; i < query.record().count(); ++i)
        row.append(query.value(i).isNull() ? N : query.value(i).toInt());
    return row;
}

int count(const QString& connection, const QString& sql, const QVariantList& values = {})
{
    const QList<int> row = intRow(connection, sql, values);
    return row.isEmpty() ? -1 : row.first();
}

QString mainDb()
{
    return QLatin1String(QSqlDatabase::defaultConnection);
}

QList<int> storedPermissions(const QString& site)
{
    return intRow(mainDb(),
        QStringLiteral("SELECT camera, microphone, geolocation, notification, screen_capture, popups, "
                       "cookies FROM permissions JOIN sites ON sites.id = site_id WHERE site = ?"),
        { site });
}

} // namespace

class TestSiteData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addPermissions_data();
    void addPermissions();
    void updatePermission_data();
    void updatePermission();
    void updatePermissionOfUnseenSite();
    void revokeAndRemovePermissions();
    void getPermissionsReportsNoDecisionAsMinusOne();

    void addDpr_data();
    void addDpr();
    void updateAndRemoveDprStayInTheirDatabase();
    void removeDprs_data();
    void removeDprs();

    void deviceModes_data();
    void deviceModes();

private:
    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<DBWorker> m_worker;
};

void TestSiteData::init()
{
    m_profile = std::make_unique<TempProfile>();
    QVERIFY(m_profile->isValid());
    m_worker = std::make_unique<DBWorker>();
    m_worker->init();
}

void TestSiteData::cleanup()
{
    m_worker.reset();
    m_profile.reset();
}

void TestSiteData::addPermissions_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second"); // empty: no second call
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("stored"); // N: NULL

    QTest::newRow("all seven") << siteA << QList<int> { 0, 1, 2, 0, 1, 2, 0 } << QList<int> {} << siteA
                               << QList<int> { 0, 1, 2, 0, 1, 2, 0 };
    QTest::newRow("negative means none") << siteA << QList<int> { 1, -1, 1, -1, 0, -1, 1 } << QList<int> {}
                                         << siteA << QList<int> { 1, N, 1, N, 0, N, 1 };
    QTest::newRow("short list") << siteA << QList<int> { 1, 0 } << QList<int> {} << siteA
                                << QList<int> { 1, 0, N, N, N, N, N };
    QTest::newRow("second call replaces")
        << siteA << QList<int> { 1, 1, 1, 1, 1, 1, 1 } << QList<int> { 0, -1, 2, 0, -1, 2, 0 } << siteA
        << QList<int> { 0, N, 2, 0, N, 2, 0 };
    QTest::newRow("page url keyed by origin")
        << QStringLiteral("https://b.example:8080/path/page?q=1#top") << QList<int> { 2, 2, 2, 2, 2, 2, 2 }
        << QList<int> {} << siteB << QList<int> { 2, 2, 2, 2, 2, 2, 2 };
}

void TestSiteData::addPermissions()
{
    QFETCH(QString, site);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(QString, key);
    QFETCH(QList<int>, stored);

    m_worker->addPermissions(site, first);
    if (!second.isEmpty())
        m_worker->addPermissions(site, second);

    QCOMPARE(storedPermissions(key), stored);
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM permissions")), 1);
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM sites")), 1);
}

void TestSiteData::updatePermission_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("stored");

    QTest::newRow("camera") << 0 << 1 << QList<int> { 1, 2, 2, 2, 2, 2, 2 };
    QTest::newRow("microphone") << 1 << 0 << QList<int> { 2, 0, 2, 2, 2, 2, 2 };
    QTest::newRow("geolocation") << 2 << 1 << QList<int> { 2, 2, 1, 2, 2, 2, 2 };
    QTest::newRow("notification") << 3 << 0 << QList<int> { 2, 2, 2, 0, 2, 2, 2 };
    QTest::newRow("screen capture") << 4 << 1 << QList<int> { 2, 2, 2, 2, 1, 2, 2 };
    QTest::newRow("reset to none") << 2 << -1 << QList<int> { 2, 2, N, 2, 2, 2, 2 };
    // Popups and cookies change only with the whole set.
    QTest::newRow("popups untouched") << 5 << 1 << QList<int> { 2, 2, 2, 2, 2, 2, 2 };
    QTest::newRow("cookies untouched") << 6 << 0 << QList<int> { 2, 2, 2, 2, 2, 2, 2 };
    QTest::newRow("unknown type") << 9 << 0 << QList<int> { 2, 2, 2, 2, 2, 2, 2 };
}

void TestSiteData::updatePermission()
{
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(QList<int>, stored);

    const QList<int> askAlways { 2, 2, 2, 2, 2, 2, 2 };
    m_worker->addPermissions(siteA, askAlways);
    m_worker->addPermissions(siteB, askAlways);
    m_worker->updatePermission(siteA + QStringLiteral("/some/page"), type, value);

    QCOMPARE(storedPermissions(siteA), stored);
    QCOMPARE(storedPermissions(siteB), askAlways);
}

void TestSiteData::updatePermissionOfUnseenSite()
{
    m_worker->updatePermission(siteA, 0, 1);

    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM sites WHERE site = ?"), { siteA }), 1);
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM permissions")), 0);

    // The site row is reused, not duplicated, when decisions follow.
    m_worker->addPermissions(siteA, { 1 });
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM sites")), 1);
    QCOMPARE(storedPermissions(siteA).value(0), 1);
}

void TestSiteData::revokeAndRemovePermissions()
{
    m_worker->addPermissions(siteA, { 1, 1, 1, 1, 1, 1, 1 });
    m_worker->addPermissions(siteB, { 0, 0, 0, 0, 0, 0, 0 });

    m_worker->revokePermissions(siteA);
    QCOMPARE(storedPermissions(siteA), QList<int>({ N, N, N, N, N, N, N }));
    QCOMPARE(storedPermissions(siteB), QList<int>({ 0, 0, 0, 0, 0, 0, 0 }));

    // Unknown sites have nothing to revoke or remove and are not recorded.
    m_worker->revokePermissions(QStringLiteral("https://never.example"));
    m_worker->removePermissionsData(QStringLiteral("https://never.example"));
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM sites")), 2);

    m_worker->removePermissionsData(siteA);
    QVERIFY(storedPermissions(siteA).isEmpty());
    QCOMPARE(storedPermissions(siteB).size(), 7);

    m_worker->addPermissions(siteA, { 1 });
    m_worker->removeAllPermissions();
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM permissions")), 0);
}

void TestSiteData::getPermissionsReportsNoDecisionAsMinusOne()
{
    m_worker->addPermissions(siteA, { 1, -1, 0, -1, 2, -1, 1 });
    m_worker->addPermissions(siteB, {});

    QSignalSpy spy(m_worker.get(), &DBWorker::permissionsAvailable);
    m_worker->getPermissions();
    QCOMPARE(spy.count(), 1);
    QMap<QString, QList<int>> bySite;
    for (const SitePermissions& row : spy.first().at(0).value<QList<SitePermissions>>())
        bySite.insert(row.site, row.policies);
    QCOMPARE(bySite.size(), 2);
    QCOMPARE(bySite.value(siteA), QList<int>({ 1, -1, 0, -1, 2, -1, 1 }));
    QCOMPARE(bySite.value(siteB), QList<int>({ -1, -1, -1, -1, -1, -1, -1 }));
}

void TestSiteData::addDpr_data()
{
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("normal") << false;
    QTest::newRow("private") << true;
}

void TestSiteData::addDpr()
{
    QFETCH(bool, isPrivate);
    const QString here = isPrivate ? DBWorker::privateConnectionName() : mainDb();
    const QString there = isPrivate ? mainDb() : DBWorker::privateConnectionName();

    QSignalSpy added(m_worker.get(), &DBWorker::siteDprAdded);
    m_worker->addDpr(siteA + QStringLiteral("/page"), 1.5, isPrivate);

    QCOMPARE(added.count(), 1);
    const SiteDpr row = added.first().at(0).value<SiteDpr>();
    QCOMPARE(added.first().at(1).toBool(), isPrivate);
    QCOMPARE(row.site, siteA);
    QCOMPARE(row.dpr, 1.5);
    QCOMPARE(row.id,
        count(here,
            QStringLiteral("SELECT site_dprs.id FROM site_dprs JOIN sites ON sites.id = site_id "
                           "WHERE site = ?"),
            { siteA }));
    QCOMPARE(count(there, QStringLiteral("SELECT COUNT(*) FROM site_dprs")), 0);
    QCOMPARE(count(there, QStringLiteral("SELECT COUNT(*) FROM sites")), 0);

    // What reaches the file is what a second connection sees there.
    DbFileProbe file(m_profile->databasePath());
    QVERIFY(file.isOpen());
    QCOMPARE(file.value(QStringLiteral("SELECT COUNT(*) FROM site_dprs")).toInt(), isPrivate ? 0 : 1);

    QSignalSpy listed(m_worker.get(), &DBWorker::siteDprsAvailable);
    m_worker->getSiteDprs(isPrivate);
    m_worker->getSiteDprs(!isPrivate);
    QCOMPARE(listed.count(), 2);
    const auto mine = listed.at(0).at(0).value<QList<SiteDpr>>();
    QCOMPARE(listed.at(0).at(1).toBool(), isPrivate);
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.first().site, siteA);
    QCOMPARE(mine.first().dpr, 1.5);
    QVERIFY(listed.at(1).at(0).value<QList<SiteDpr>>().isEmpty());
}

void TestSiteData::updateAndRemoveDprStayInTheirDatabase()
{
    m_worker->addDpr(siteA, 1.0, false);
    m_worker->addDpr(siteA, 2.0, true);

    m_worker->updateDpr(siteA, 3.0, true);
    QSignalSpy listed(m_worker.get(), &DBWorker::siteDprsAvailable);
    m_worker->getSiteDprs(false);
    m_worker->getSiteDprs(true);
    QCOMPARE(listed.at(0).at(0).value<QList<SiteDpr>>().first().dpr, 1.0);
    QCOMPARE(listed.at(1).at(0).value<QList<SiteDpr>>().first().dpr, 3.0);

    m_worker->removeDpr(siteA, false);
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM site_dprs")), 0);
    QCOMPARE(count(DBWorker::privateConnectionName(), QStringLiteral("SELECT COUNT(*) FROM site_dprs")), 1);

    m_worker->addDpr(siteB, 1.25, false);
    m_worker->removeAllDprs();
    QCOMPARE(count(mainDb(), QStringLiteral("SELECT COUNT(*) FROM site_dprs")), 0);
    QCOMPARE(count(DBWorker::privateConnectionName(), QStringLiteral("SELECT COUNT(*) FROM site_dprs")), 1);
}

void TestSiteData::removeDprs_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("left");

    const QString quoted = QStringLiteral("https://o'hara.example");
    const QString userInfo = QStringLiteral("https://user:pa'ss@host.example");
    const QString injection = QStringLiteral("x') OR 1=1 --");
    const QString plain = QStringLiteral("https://plain.example");

    QTest::newRow("plain") << QStringList { plain } << QStringList { quoted, userInfo, injection };
    QTest::newRow("quote in host") << QStringList { quoted } << QStringList { plain, userInfo, injection };
    QTest::newRow("quote in user info")
        << QStringList { userInfo } << QStringList { plain, quoted, injection };
    QTest::newRow("text that would end the literal")
        << QStringList { injection } << QStringList { plain, quoted, userInfo };
    QTest::newRow("several") << QStringList { quoted, injection } << QStringList { plain, userInfo };
    QTest::newRow("unknown site") << QStringList { QStringLiteral("https://none.example") }
                                  << QStringList { plain, quoted, userInfo, injection };
}

void TestSiteData::removeDprs()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, left);

    // Added one by one into an empty profile, each site's id equals its zoom row's id.
    for (const QString& site :
        { QStringLiteral("https://plain.example"), QStringLiteral("https://o'hara.example"),
            QStringLiteral("https://user:pa'ss@host.example"), QStringLiteral("x') OR 1=1 --") })
        m_worker->addDpr(site, 1.5, false);

    m_worker->removeDprs(removed);

    QSignalSpy listed(m_worker.get(), &DBWorker::siteDprsAvailable);
    m_worker->getSiteDprs(false);
    QStringList sites;
    for (const SiteDpr& row : listed.first().at(0).value<QList<SiteDpr>>())
        sites.append(row.site);
    sites.sort();
    left.sort();
    QCOMPARE(sites, left);
}

void TestSiteData::deviceModes_data()
{
    QTest::addColumn<bool>("setPrivate");
    QTest::addColumn<bool>("getPrivate");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("expected");

    QTest::newRow("normal") << false << false << "example.com" << 1;
    QTest::newRow("private") << true << true << "example.com" << 1;
    QTest::newRow("private not in normal") << true << false << "example.com" << -1;
    QTest::newRow("normal not in private") << false << true << "example.com" << -1;
    QTest::newRow("unknown domain") << false << false << "other.com" << -1;
    QTest::newRow("no substring match") << false << false << "ample.com" << -1;
}

void TestSiteData::deviceModes()
{
    QFETCH(bool, setPrivate);
    QFETCH(bool, getPrivate);
    QFETCH(QString, asked);
    QFETCH(int, expected);

    // The second value replaces the first.
    m_worker->setDeviceMode(QStringLiteral("example.com"), 0, setPrivate);
    m_worker->setDeviceMode(QStringLiteral("example.com"), 1, setPrivate);

    QSignalSpy spy(m_worker.get(), &DBWorker::deviceModeAvailable);
    m_worker->getDeviceMode(asked, getPrivate);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), asked);
    QCOMPARE(spy.first().at(1).toInt(), expected);
    QCOMPARE(spy.first().at(2).toBool(), getPrivate);
    QCOMPARE(count(setPrivate ? DBWorker::privateConnectionName() : mainDb(),
                 QStringLiteral("SELECT COUNT(*) FROM device_modes")),
        1);
}

QTEST_GUILESS_MAIN(TestSiteData)
#include "tst_sitedata.moc"
