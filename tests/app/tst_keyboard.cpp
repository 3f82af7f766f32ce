// The counter worked with the keyboard only: through the whole client against
// a scripted server, bets in both games, the menu's keys, typing in the
// transfer dialog and the key maps.
#include "CounterRig.h"
#include "derir100/DialogWidget.h"
#include "derir_patta/CardBoard.h"
#include "menu/PointsTransferWidget.h"
#include "reports/TokenIDReport.h"
#include "ui/DialogOverlay.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace vl;
using namespace vltest;

namespace {

// Where the keyboard's keys go: the focused widget, a person's pace apart.
QWidget* focused(Counter& c) {
    // Every key the helpers below send goes through here first, so the rig's clock moves by 200
    // before each keystroke, the characters of a typed word included.
    c.clock->advance(200);
    // The focus is read anew for each key, so a key that moves it sends the next one to the new
    // widget. With nothing focused, the key goes to the client's window.
    QWidget* w = QApplication::focusWidget();
    return w ? w : &c.client->app;
}
void key(Counter& c, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(focused(c), k, mods);
}
// Sends one character at a time to whatever has the focus by then, instead of choosing one widget
// for the whole text. Characters must be Latin-1, since toLatin1() turns others into 0.
void type(Counter& c, const QString& text) {
    for (QChar ch : text)
        QTest::keyClick(focused(c), ch.toLatin1());
}

// Parses the last placement the server received. With none sent it gives a null Json, on which
// at() throws, so the tests wait for the success message before they call this.
Json placedBody(Counter& c) {
    const auto sent = c.server.requestsTo("/agent/placeBet");
    return sent.empty() ? Json() : Json::parse(sent.back().body);
}

// The top dialog's panel class, else the route.
QString shownName(Counter& c) {
    // A dialog is named by its panel's class with the namespace, as in "vl::PointsTransferWidget";
    // a hub adds a space and its title, because one class serves several hubs.
    if (auto* overlay = qobject_cast<DialogOverlay*>(c.client->top())) {
        const QString name = QString::fromLatin1(overlay->panel()->metaObject()->className());
        // A hub says which one it is.
        if (auto* hub = qobject_cast<TokenIDReport*>(overlay->panel()))
            return name + u' ' + TokenIDReport::title(hub->kind());
        return name;
    }
    return c.client->route();
}

} // namespace

// Each test builds its own Counter and logs in there, so no slip, route or request count carries
// over from one test or data row to the next.
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // F2, two cells typed with two chips, F9: the placement holds exactly them.
    void zozuvBetByKeys() {
        Counter c;
        c.logIn(agentA);
        // The answer must be in place before F9 sends the bet. Its 890 is 1000 less the 110 staked
        // below, 10 on one cell and 100 on the other.
        c.server.onJson("/agent/placeBet", placed(agentJson("VL00101058", 890, 0, 0, "tok-A")));
        key(c, Qt::Key_F2);
        // Keys go wherever the focus is, so the chip and cell keys have to wait until the game is
        // up.
        QTRY_VERIFY(c.shown<Vavaz100UR>());
        key(c, Qt::Key_F3); // chip 10
        type(c, QStringLiteral("07"));
        key(c, Qt::Key_Return);
        key(c, Qt::Key_F5); // chip 100
        // Typed in lower case, yet the placement below must carry "A3". This cell is entered with
        // the keypad's Enter and the first with Return, so both keys are covered.
        type(c, QStringLiteral("a3"));
        key(c, Qt::Key_Enter);
        // One bet sound for each accepted cell, checked before F9 so that a rejected entry shows
        // up here and not only in the placement.
        QCOMPARE(c.client->sounds->requests(QStringLiteral("assets/Sound/bet.mp3")), 2);
        key(c, Qt::Key_F9);
        QTRY_COMPARE(c.message(Game::Zozuv100), QStringLiteral("Bet Placed Successfully"));
        const Json body = placedBody(c);
        // Comparing the dumped text checks the number of entries, their order, and that points are
        // numbers, not strings, all at once.
        QCOMPARE(QString::fromStdString(body.at("numbersChosen").dump()),
                 QStringLiteral(R"([{"number":"07","points":10},{"number":"A3","points":100}])"));
        QCOMPARE(body.at("betType").get<int>(), wireNumber(Game::Zozuv100));
        QCOMPARE(body.at("agentId").get<std::string>(), std::string("VL00101058"));
        key(c, Qt::Key_Escape);
        // QCOMPARE does not retry, so Esc must have brought the menu back by the time key()
        // returns.
        QCOMPARE(c.client->route(), routes::menu);
    }

    // F3, two cards typed with two chips, F9: the placement holds exactly
    // them, each chip where a tap on the card puts it.
    void duzirBetByKeys() {
        Counter c;
        c.logIn(agentA);
        // 945 is 1000 less the 55 staked here: 50 on one card and 5 on the other.
        c.server.onJson("/agent/placeBet", placed(agentJson("VL00101058", 945, 0, 0, "tok-A")));
        key(c, Qt::Key_F3);
        QTRY_VERIFY(c.shown<DorevOduvi>());
        key(c, Qt::Key_F4); // chip 50
        type(c, QStringLiteral("qh"));
        key(c, Qt::Key_Return);
        key(c, Qt::Key_F1); // chip 5
        type(c, QStringLiteral("KC"));
        key(c, Qt::Key_Return);
        key(c, Qt::Key_F9);
        QTRY_COMPARE(c.message(Game::DuzirOviri), QStringLiteral("Bet Placed Successfully"));
        // Chip positions depend on the size of the game's widget, so the expected ones are worked
        // out from the size it really has in this run.
        const QSizeF window(c.shown<DorevOduvi>()->size());
        // The wire numbers differ from the typed ranks: "qh" must go out as card 5 of HEART, and
        // "KC" as card 3 of CHERRY.
        const QPointF q = CardBoard::chipPosition(5, window), k = CardBoard::chipPosition(3, window);
        Json expected = Json::array();
        expected.push_back(
            {{"cardNumber", 5}, {"points", 50}, {"family", "HEART"}, {"x", q.x()}, {"y", q.y()}});
        expected.push_back(
            {{"cardNumber", 3}, {"points", 5}, {"family", "CHERRY"}, {"x", k.x()}, {"y", k.y()}});
        const Json body = placedBody(c);
        // x and y are compared as dumped text, with no tolerance, so the client must send the very
        // values chipPosition() gives for this size.
        QCOMPARE(QString::fromStdString(body.at("numbersChosen").dump()),
                 QString::fromStdString(expected.dump()));
        QCOMPARE(body.at("betType").get<int>(), wireNumber(Game::DuzirOviri));
    }

    void unknownEntryStakesNothing_data() {
        QTest::addColumn<Game>("game");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter cell out of range") << Game::Zozuv100 << "C5"
                                                  << "No such number";
        // A lone 7 is not completed to 07; it is refused like a cell that does not exist.
        QTest::newRow("one digit") << Game::Zozuv100 << "7"
                                   << "No such number";
        QTest::newRow("no such rank") << Game::DuzirOviri << "AH"
                                      << "No such card";
        // Q is a known rank, as "qh" shows in the test above, so only the family letter can cause
        // this refusal.
        QTest::newRow("no such family") << Game::DuzirOviri << "QX"
                                        << "No such card";
    }
    void unknownEntryStakesNothing() {
        QFETCH(Game, game);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Counter c;
        c.logIn(agentA);
        key(c, game == Game::Zozuv100 ? Qt::Key_F2 : Qt::Key_F3);
        // Either game may be opening, so the wait is for any route other than the menu.
        QTRY_VERIFY(c.client->route() != routes::menu);
        type(c, typed);
        key(c, Qt::Key_Return);
        QCOMPARE(c.message(game), message);
        // A refusal must leave no trace: nothing on the slip, and none of the bet sounds that an
        // accepted entry plays.
        QCOMPARE(c.slipSize(game), 0);
        QCOMPARE(c.client->sounds->requests(QStringLiteral("assets/Sound/bet.mp3")), 0);
    }

    void menuKeysOpenScreens_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<QString>("shown");
        // A default-made flags value holds no modifier.
        const Qt::KeyboardModifiers none;
        QTest::newRow("F2 Zozuv 100") << Qt::Key_F2 << none << routes::vavaz100;
        QTest::newRow("F3 Duzir Oviri") << Qt::Key_F3 << none << routes::duzirOviri;
        QTest::newRow("F4 points transfer") << Qt::Key_F4 << none << "vl::PointsTransferWidget";
        // The three hub rows expect the same class, so only the title after it proves that the
        // right hub opened.
        QTest::newRow("F6 token id hub")
            << Qt::Key_F6 << none << "vl::TokenIDReport " + TokenIDReport::title(ReportKind::TokenLookup);
        QTest::newRow("F7 report hub")
            << Qt::Key_F7 << none << "vl::TokenIDReport " + TokenIDReport::title(ReportKind::TokenReport);
        QTest::newRow("F8 winners hub")
            << Qt::Key_F8 << none << "vl::TokenIDReport " + TokenIDReport::title(ReportKind::Winners);
        QTest::newRow("Ctrl+L logout")
            << Qt::Key_L << Qt::KeyboardModifiers(Qt::ControlModifier) << routes::login;
    }
    void menuKeysOpenScreens() {
        // This local hides the helper of the same name, which is why the call below is written
        // with a leading "::".
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(QString, shown);
        Counter c;
        c.logIn(agentA);
        ::key(c, key, mods);
        QTRY_COMPARE(shownName(c), shown);
    }

    void refreshKey() {
        Counter c;
        c.logIn(agentA);
        // Reads made before the key are left out by comparing against this count, so only the one
        // F5 causes is measured.
        const size_t before = c.server.count("/agent/getAgent");
        key(c, Qt::Key_F5);
        QTRY_COMPARE(c.server.count("/agent/getAgent"), before + 1);
    }

    // The dialog opens on the account; Tab walks the fields; digits stay in
    // the amount; Enter there sends exactly what was typed.
    void transferDialogTakesTyping() {
        Counter c;
        c.logIn(agentA);
        key(c, Qt::Key_F4);
        auto* dialog = c.shown<PointsTransferWidget>();
        QVERIFY(dialog);
        auto* account = dialog->findChild<QLineEdit*>(QStringLiteral("account"));
        auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("amount"));
        // Typing follows the focus, so the account number must not be sent until the field has it.
        QTRY_COMPARE(QApplication::focusWidget(), account);
        type(c, QStringLiteral("VL00101059"));
        key(c, Qt::Key_Tab);
        type(c, QStringLiteral("4321")); // the agent's PIN
        key(c, Qt::Key_Tab);
        // Two Tabs lead from account to amount, with the PIN field between them.
        QCOMPARE(QApplication::focusWidget(), amount);
        type(c, QStringLiteral("2"));
        QCOMPARE(amount->text(), QStringLiteral("2"));
        QVERIFY(c.shown<PointsTransferWidget>());
        c.server.onJson("/addTransferable",
                        R"({"status":true,"message":"Points transfered","agent":)" + agentA + "}");
        key(c, Qt::Key_Return);
        QTRY_COMPARE(c.server.count("/addTransferable"), size_t(1));
        const Json sent = Json::parse(c.server.requestsTo("/addTransferable").back().body);
        QCOMPARE(sent.at("transferedTo").get<std::string>(), std::string("VL00101059"));
        // get<int>() throws on a JSON string, so this also checks that the amount went out as a
        // number.
        QCOMPARE(sent.at("amount").get<int>(), 2);
    }

    // The number game's maker is a dialog: Enter calculates, Esc closes it
    // and leaves the game open.
    void makerTakesEnterAndEsc() {
        Counter c;
        c.logIn(agentA);
        key(c, Qt::Key_F2);
        QTRY_VERIFY(c.shown<Vavaz100UR>());
        c.press("cmjm");
        auto* maker = c.shown<Vavaz100UR>()->findChild<DialogWidget*>();
        QVERIFY(maker && maker->isVisible());
        maker->valueA()->setFocus();
        type(c, QStringLiteral("123"));
        key(c, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), maker->points());
        type(c, QStringLiteral("5"));
        key(c, Qt::Key_Return);
        // The value 123 with 5 points must put 6 combinations on the slip, and the maker stays
        // open after it.
        QCOMPARE(c.shown<Vavaz100UR>()->state().slip().combinations.get().size(), 6);
        QVERIFY(maker->isVisible());
        key(c, Qt::Key_Escape);
        // The pointer found earlier is used again here, so closing must hide the maker and not
        // delete it at once.
        QVERIFY(!maker->isVisible());
        QCOMPARE(c.client->route(), routes::vavaz100);
        key(c, Qt::Key_Escape); // now the game's own Esc
        QCOMPARE(c.client->route(), routes::menu);
    }

    // In a report, Enter runs Search from wherever the focus is but a
    // button, which presses itself; Tab walks the filters, Search, then the
    // rest.
    void reportsTakeEnter_data() {
        QTest::addColumn<Qt::Key>("hub");
        QTest::addColumn<QByteArray>("tile");
        QTest::addColumn<std::string>("path");
        QTest::newRow("token report")
            << Qt::Key_F7 << QByteArray("derirTile") << std::string("/getAgentTokenDetails");
        QTest::newRow("winning report")
            << Qt::Key_F8 << QByteArray("pattaTile") << std::string("/betOnParticularDate");
    }
    void reportsTakeEnter() {
        QFETCH(Qt::Key, hub);
        QFETCH(QByteArray, tile);
        QFETCH(std::string, path);
        Counter c;
        c.server.onJson("/getAllAgents", R"({"data":[{"userName":"VL00101058"}]})");
        // Both replies are set before the report opens; an empty result is enough, since only the
        // number of requests is checked.
        c.server.onJson(path, R"({"result":[]})");
        c.logIn(agentA);
        key(c, hub);
        QTRY_VERIFY(c.shown<TokenIDReport>());
        c.press(tile.constData());
        auto* search = c.client->top()->findChild<QPushButton*>(QStringLiteral("search"));
        QVERIFY(search);
        // Until the focus is inside the report, Return could reach a widget outside it and no
        // search would run.
        QTRY_VERIFY(QApplication::focusWidget() &&
                    c.client->top()->isAncestorOf(QApplication::focusWidget()));
        // Lets events run briefly before the count is taken, so that a late request from the
        // opening is not mistaken for the search.
        QTest::qWait(20);
        const size_t before = c.server.count(path);
        key(c, Qt::Key_Return);
        QTRY_COMPARE(c.server.count(path), before + 1);
        // Tab reaches Search; from there on, the buttons.
        for (int i = 0; i < 8 && QApplication::focusWidget() != search; ++i)
            key(c, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), search);
        // On to the buttons; Enter on a focused one presses that one.
        QPushButton* closer = nullptr;
        // Goes on from Search and stops at the first focused button named cancel or close; eight
        // Tabs without one fail the check below.
        for (int i = 0; i < 8 && !closer; ++i) {
            key(c, Qt::Key_Tab);
            auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (b && (b->objectName() == u"cancel" || b->objectName() == u"close")) closer = b;
        }
        QVERIFY(closer);
        key(c, Qt::Key_Return);
        QTRY_VERIFY(c.shown<TokenIDReport>());
        QVERIFY(!c.client->top()->findChild<QPushButton*>(QStringLiteral("search")));
        // The count has not moved since the search, so Enter on the closing button did not run
        // Search as well.
        QCOMPARE(c.server.count(path), before + 1);
    }

    void keyMapOpensAndCloses_data() {
        QTest::addColumn<Qt::Key>("open");
        QTest::addColumn<QString>("openText");
        QTest::addColumn<Qt::Key>("screenKey");
        // Key_unknown means the row stays on the menu. An empty text means the map is opened with
        // the key; otherwise the text is typed.
        QTest::newRow("menu, F1") << Qt::Key_F1 << QString() << Qt::Key_unknown;
        QTest::newRow("Zozuv 100, ?") << Qt::Key_Question << "?" << Qt::Key_F2;
        QTest::newRow("Duzir Oviri, ?") << Qt::Key_Question << "?" << Qt::Key_F3;
    }
    // The map lies over the screen; the next key only closes it.
    void keyMapOpensAndCloses() {
        QFETCH(Qt::Key, open);
        QFETCH(QString, openText);
        QFETCH(Qt::Key, screenKey);
        Counter c;
        c.logIn(agentA);
        if (screenKey != Qt::Key_unknown) {
            key(c, screenKey);
            QTRY_VERIFY(c.client->route() != routes::menu);
        }
        const QString route = c.client->route();
        if (openText.isEmpty())
            key(c, open);
        else
            type(c, openText);
        auto* map = c.client->top()->findChild<QWidget*>(QStringLiteral("keyMap"));
        QVERIFY(map);
        QVERIFY(map->isVisible());
        // The map must cover the whole top widget, not just part of it.
        QCOMPARE(map->geometry(), c.client->top()->rect());
        key(c, Qt::Key_Escape);
        // The search is repeated on every try instead of asking the old pointer, which dangles
        // once the map is deleted.
        QTRY_VERIFY(!c.client->top()->findChild<QWidget*>(QStringLiteral("keyMap")));
        QCOMPARE(c.client->route(), route); // Esc closed the map, not the screen
    }
};

// Supplies main() with a QApplication and runs the private slots. The moc file is included after
// it because the Q_OBJECT class lives in this source file, not in a header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
