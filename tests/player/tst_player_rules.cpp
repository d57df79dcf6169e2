// The rules of what a game and a side-panel page may reach, without a web engine.
#include "common/NativeFileName.h"
#include "platform/web/GameAddress.h"
#include "platform/web/GameFileAccess.h"
#include "platform/web/LaunchGate.h"
#include "platform/web/PanelAddresses.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace velmora::test {

namespace {

bool writeFile(const QString& path) {
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class PlayerRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gameReadsOnlyItsOwnFolder_data();
    void gameReadsOnlyItsOwnFolder();
    void accessFollowsTheMovieOnDisplay();
    void linkedMovieDoesNotOpenItsTargetsFolder();
    void movieNamedInGbk();
    void gameAddressIsTheSameForCopiesOfTheProgram();
    void gameAddressIsEachGamesOwn();
    void gameAddressIsOneTheEmulatorKeepsDataFor_data();
    void gameAddressIsOneTheEmulatorKeepsDataFor();
    void panelShowsOnlySitePagesAndFallback_data();
    void panelShowsOnlySitePagesAndFallback();
    void panelSiteOnStandardPortsMayChangeScheme();
    void launchesNeedAClickAndAWebAddress();
    void launchesAreSpacedOut();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString fileUrl(const QString& relative) const { return QUrl::fromLocalFile(path(relative)).toString(); }

    QTemporaryDir m_dir;
};

void PlayerRulesTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    for (const char* file :
         {"player/player.html", "player/ruffle/ruffle.js", "games/game.swf", "games/beside.txt",
          "games/levels/level1.txt", "secret/secret.txt", "favourites/mine.swf", "favourites/mine.txt",
          "other game/other.swf", "res/showoff.htm", "res/other.htm"})
        QVERIFY(writeFile(path(QString::fromLatin1(file))));
    QVERIFY(QFile::link(path(QStringLiteral("secret/secret.txt")), path(QStringLiteral("games/out.txt"))));
    QVERIFY(QFile::link(path(QStringLiteral("secret")), path(QStringLiteral("games/out"))));
    QVERIFY(QFile::link(path(QStringLiteral("games/beside.txt")), path(QStringLiteral("games/in.txt"))));
    QVERIFY(
        QFile::link(path(QStringLiteral("games/game.swf")), path(QStringLiteral("favourites/linked.swf"))));
    QVERIFY(QFile::link(path(QStringLiteral("res/showoff.htm")), path(QStringLiteral("res/link.htm"))));
}

void PlayerRulesTest::gameReadsOnlyItsOwnFolder_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    const QString games = fileUrl(QStringLiteral("games"));
    QTest::newRow("the movie") << fileUrl(QStringLiteral("games/game.swf")) << true;
    QTest::newRow("a file beside it") << fileUrl(QStringLiteral("games/beside.txt")) << true;
    QTest::newRow("a file in a subfolder") << fileUrl(QStringLiteral("games/levels/level1.txt")) << true;
    QTest::newRow("a link that stays inside") << fileUrl(QStringLiteral("games/in.txt")) << true;
    QTest::newRow("the player's page") << fileUrl(QStringLiteral("player/player.html")) << true;
    QTest::newRow("the emulator") << fileUrl(QStringLiteral("player/ruffle/ruffle.js")) << true;
    QTest::newRow("web page") << QStringLiteral("http://example.com/a") << true;
    QTest::newRow("secure web page") << QStringLiteral("https://example.com/a") << true;
    QTest::newRow("data of the page") << QStringLiteral("data:text/plain,x") << true;

    QTest::newRow("absolute path") << fileUrl(QStringLiteral("secret/secret.txt")) << false;
    QTest::newRow("dot-dot") << games + QStringLiteral("/../secret/secret.txt") << false;
    QTest::newRow("encoded dot-dot") << games + QStringLiteral("/%2e%2e/secret/secret.txt") << false;
    QTest::newRow("encoded slashes") << games + QStringLiteral("/..%2Fsecret%2Fsecret.txt") << false;
    QTest::newRow("encoded letters") << games + QStringLiteral("/%2E%2E/%73ecret/secret.txt") << false;
    QTest::newRow("localhost") << QStringLiteral("file://localhost") +
                                      path(QStringLiteral("secret/secret.txt"))
                               << false;
    QTest::newRow("localhost inside")
        << QStringLiteral("file://LOCALHOST") + path(QStringLiteral("games/beside.txt")) << true;
    QTest::newRow("another host") << QStringLiteral("file://server") +
                                         path(QStringLiteral("games/beside.txt"))
                                  << false;
    QTest::newRow("file link leading out") << fileUrl(QStringLiteral("games/out.txt")) << false;
    QTest::newRow("folder link leading out") << fileUrl(QStringLiteral("games/out/secret.txt")) << false;
    QTest::newRow("the folder itself") << games << false;
    QTest::newRow("the folder with a slash") << games + u'/' << false;
    QTest::newRow("the home folder") << QUrl::fromLocalFile(QDir::homePath()).toString() << false;
    QTest::newRow("another game's folder") << fileUrl(QStringLiteral("other game/other.swf")) << false;
    QTest::newRow("missing file") << fileUrl(QStringLiteral("games/missing.txt")) << false;
    QTest::newRow("NUL in the path") << games + QStringLiteral("/beside.txt%00.png") << false;
    QTest::newRow("relative") << QStringLiteral("file:beside.txt") << false;
    QTest::newRow("system file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.com/a") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("engine page") << QStringLiteral("chrome://gpu") << false;
    QTest::newRow("resource") << QStringLiteral("qrc:/x") << false;
}

void PlayerRulesTest::gameReadsOnlyItsOwnFolder() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    GameFileAccess access(path(QStringLiteral("player")));
    access.setMovie(path(QStringLiteral("games/game.swf")));
    QCOMPARE(access.allows(QUrl(url)), allowed);
}

void PlayerRulesTest::accessFollowsTheMovieOnDisplay() {
    GameFileAccess access(path(QStringLiteral("player")));
    QVERIFY(access.allows(QUrl(fileUrl(QStringLiteral("player/player.html")))));
    QVERIFY(!access.allows(QUrl(fileUrl(QStringLiteral("games/beside.txt")))));
    access.setMovie(path(QStringLiteral("games/game.swf")));
    access.setMovie(path(QStringLiteral("favourites/mine.swf")));
    QVERIFY(access.allows(QUrl(fileUrl(QStringLiteral("favourites/mine.txt")))));
    QVERIFY(!access.allows(QUrl(fileUrl(QStringLiteral("games/game.swf")))));
    access.setMovie(QString());
    QVERIFY(!access.allows(QUrl(fileUrl(QStringLiteral("favourites/mine.swf")))));
}

void PlayerRulesTest::linkedMovieDoesNotOpenItsTargetsFolder() {
    // A link in the favourites folder to a game elsewhere: the game and the favourites folder,
    // not the folder the link leads to.
    GameFileAccess access(path(QStringLiteral("player")));
    access.setMovie(path(QStringLiteral("favourites/linked.swf")));
    QVERIFY(access.allows(QUrl(fileUrl(QStringLiteral("favourites/linked.swf")))));
    QVERIFY(access.allows(QUrl(fileUrl(QStringLiteral("games/game.swf")))));
    QVERIFY(access.allows(QUrl(fileUrl(QStringLiteral("favourites/mine.txt")))));
    QVERIFY(!access.allows(QUrl(fileUrl(QStringLiteral("games/beside.txt")))));
}

void PlayerRulesTest::movieNamedInGbk() {
    // A favourite unpacked from an archive made on Chinese Windows: its name is GBK, not UTF-8.
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("favourites")));
    const QByteArray movie = folder + "/\xD0\xA1\xD3\xCE.swf";
    const int fd = ::open(movie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const auto address = [](const QByteArray& bytes) {
        return QUrl(QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/")));
    };
    GameFileAccess access(path(QStringLiteral("player")));
    access.setMovie(NativeFileName::fromBytes(movie));
    QVERIFY(access.allows(address(movie)));
    QVERIFY(access.allows(address(folder + "/mine.txt")));
    QVERIFY(!access.allows(address(QFile::encodeName(path(QStringLiteral("games/beside.txt"))))));
    // Read as text, the name is another file, which does not exist.
    QVERIFY(!access.allows(QUrl::fromLocalFile(QFile::decodeName(movie))));
}

void PlayerRulesTest::gameAddressIsTheSameForCopiesOfTheProgram() {
    // The saves of a game are found again after the program folder was copied or moved.
    QVERIFY(writeFile(path(QStringLiteral("copy/games/game.swf"))));
    const GameAddress original(m_dir.path());
    const GameAddress copy(path(QStringLiteral("copy")));
    const QString id = original.gameId(path(QStringLiteral("games/game.swf")));
    QVERIFY(!id.isEmpty());
    QCOMPARE(copy.gameId(path(QStringLiteral("copy/games/game.swf"))), id);
    QCOMPARE(copy.movieUrl(path(QStringLiteral("copy/games/game.swf"))),
             original.movieUrl(path(QStringLiteral("games/game.swf"))));
    // A movie outside the program folder is known by its whole path: another game.
    QVERIFY(copy.gameId(path(QStringLiteral("games/game.swf"))) != id);
}

void PlayerRulesTest::gameAddressIsEachGamesOwn() {
    const GameAddress addresses(m_dir.path());
    const QStringList movies{path(QStringLiteral("games/game.swf")), path(QStringLiteral("favourites/mine.swf")),
                             path(QStringLiteral("favourites/linked.swf")),
                             path(QStringLiteral("other game/other.swf")), QStringLiteral("/elsewhere/game.swf"),
                             QStringLiteral("/elsewhere/game.SWF"),
                             // Two GBK names that are not UTF-8 and differ only in those bytes.
                             path(QStringLiteral("favourites/")) + NativeFileName::fromBytes("\xD3\xCE.swf"),
                             path(QStringLiteral("favourites/")) + NativeFileName::fromBytes("\xD3\xCF.swf")};
    QSet<QString> ids;
    for (const QString& movie : movies) {
        const QString id = addresses.gameId(movie);
        QCOMPARE(id.size(), 32);
        QCOMPARE(addresses.gameId(movie), id);
        QCOMPARE(addresses.movieUrl(movie).host(), id);
        ids.insert(id);
    }
    QCOMPARE(ids.size(), movies.size());
    QVERIFY(addresses.gameId(QStringLiteral("games/game.swf")).isEmpty());
    QVERIFY(!addresses.movieUrl(QString()).isValid());
}

void PlayerRulesTest::gameAddressIsOneTheEmulatorKeepsDataFor_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("movie");
    QTest::newRow("plain") << QStringLiteral("plain/Box") << QStringLiteral("我的收藏/game.swf");
    QTest::newRow("hidden folder") << QStringLiteral(".local/share/Box") << QStringLiteral("res/velmora/12.swf");
    QTest::newRow("odd names") << QStringLiteral("a b/游戏 100%#/.Box") << QStringLiteral("我的收藏/a #1 100%.swf");
    QTest::newRow("hidden movie") << QStringLiteral(".Box") << QStringLiteral("我的收藏/.game.swf");
    QTest::newRow("dots only") << QStringLiteral("..Box") << QStringLiteral("我的收藏/...swf");
}

void PlayerRulesTest::gameAddressIsOneTheEmulatorKeepsDataFor() {
    QFETCH(QString, programFolder);
    QFETCH(QString, movie);
    const QString folder = path(QStringLiteral("addresses/") + programFolder);
    const QString moviePath = folder + u'/' + movie;
    QVERIFY(writeFile(moviePath));
    const GameAddress addresses(folder);
    const QUrl url = addresses.movieUrl(moviePath);
    // The emulator refuses to keep data for an address with a part that starts with a dot.
    const QString address = url.toString(QUrl::FullyEncoded);
    QCOMPARE(url.scheme(), GameAddress::Scheme);
    QCOMPARE(url.host(), addresses.gameId(moviePath));
    for (const QString& part : address.mid(GameAddress::Scheme.size() + 3).split(u'/'))
        QVERIFY2(!part.startsWith(u'.'), qPrintable(address));
    // The address survives the way to the page and back, and still names the movie's file.
    QCOMPARE(QUrl(address, QUrl::StrictMode), url);
    const QString name = QFileInfo(moviePath).fileName();
    QCOMPARE(url.path(), u'/' + GameAddress::moviePathInUrl(moviePath));
    QVERIFY(url.path().endsWith(name));
}

void PlayerRulesTest::panelShowsOnlySitePagesAndFallback_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("site page") << QStringLiteral("http://127.0.0.1:8470/show1.htm") << true;
    QTest::newRow("site page with query") << QStringLiteral("http://127.0.0.1:8470/a/b?c=d#e") << true;
    QTest::newRow("same port over https") << QStringLiteral("https://127.0.0.1:8470/show1.htm") << true;
    QTest::newRow("fallback page") << fileUrl(QStringLiteral("res/showoff.htm")) << true;
    QTest::newRow("fallback page by dot-dot") << fileUrl(QStringLiteral("res/../res/showoff.htm")) << true;
    QTest::newRow("fallback page through a link") << fileUrl(QStringLiteral("res/link.htm")) << true;

    QTest::newRow("other port") << QStringLiteral("http://127.0.0.1:8471/show1.htm") << false;
    QTest::newRow("standard port") << QStringLiteral("http://127.0.0.1/show1.htm") << false;
    QTest::newRow("other host") << QStringLiteral("http://example.com:8470/show1.htm") << false;
    QTest::newRow("site as user name")
        << QStringLiteral("http://127.0.0.1:8470@example.com/show1.htm") << false;
    QTest::newRow("other name of the host") << QStringLiteral("http://localhost:8470/show1.htm") << false;
    QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com") << false;
    QTest::newRow("custom scheme") << QStringLiteral("velmora-probe://127.0.0.1:8470/x") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
    QTest::newRow("ftp on the site") << QStringLiteral("ftp://127.0.0.1:8470/x") << false;
    QTest::newRow("other local file") << fileUrl(QStringLiteral("res/other.htm")) << false;
    QTest::newRow("system file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("local folder") << fileUrl(QStringLiteral("res")) << false;
}

void PlayerRulesTest::panelShowsOnlySitePagesAndFallback() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    const PanelAddresses panel(QUrl(QStringLiteral("http://127.0.0.1:8470/")),
                               path(QStringLiteral("res/showoff.htm")));
    QCOMPARE(panel.allows(QUrl(url)), allowed);
}

void PlayerRulesTest::panelSiteOnStandardPortsMayChangeScheme() {
    const PanelAddresses panel(QUrl(QStringLiteral("http://games.example.com/")), QString());
    QVERIFY(panel.allows(QUrl(QStringLiteral("https://games.example.com/show1.htm"))));
    QVERIFY(panel.allows(QUrl(QStringLiteral("https://GAMES.example.com:443/show1.htm"))));
    QVERIFY(panel.allows(QUrl(QStringLiteral("http://games.example.com:80/show1.htm"))));
    QVERIFY(!panel.allows(QUrl(QStringLiteral("http://games.example.com:8080/show1.htm"))));
    QVERIFY(!panel.allows(QUrl(QStringLiteral("http://ads.example.com/show1.htm"))));
    // Without a fallback page no local file is one; without a site, no page is the site's.
    QVERIFY(!panel.allows(QUrl(fileUrl(QStringLiteral("res/showoff.htm")))));
    QVERIFY(!PanelAddresses().allows(QUrl(QStringLiteral("http://games.example.com/show1.htm"))));
}

void PlayerRulesTest::launchesNeedAClickAndAWebAddress() {
    LaunchGate gate;
    for (const char* url : {"file:///etc/passwd", "mailto:a@example.com", "javascript:alert(1)",
                            "velmora-probe:x", "ftp://example.com/", "http:", "data:text/html,x"})
        QVERIFY2(!gate.admit(QUrl(QString::fromLatin1(url)), true), url);
    QVERIFY(!gate.admit(QUrl(QStringLiteral("http://example.com/")), false));
    // Refusals count as no launch: the first page the user asks for still opens.
    QVERIFY(gate.admit(QUrl(QStringLiteral("https://example.com/")), true));
}

void PlayerRulesTest::launchesAreSpacedOut() {
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now{};
    LaunchGate gate(5000ms, [&now] { return now; });
    const QUrl page(QStringLiteral("http://example.com/"));
    int admitted = 0;
    for (int i = 0; i < 10; ++i)
        admitted += gate.admit(page, true);
    QCOMPARE(admitted, 1);
    now += 4999ms;
    QVERIFY(!gate.admit(page, true));
    // A refused request does not push the next launch further out.
    now += 1ms;
    QVERIFY(gate.admit(page, true));
    now += 1s;
    QVERIFY(!gate.admit(page, true));
}

} // namespace velmora::test

QTEST_GUILESS_MAIN(velmora::test::PlayerRulesTest)
#include "tst_player_rules.moc"
