#include "Fakes.h"
#include "platform/Assets.h"
#include "services/AudioPlayerController.h"

#include <QFile>
#include <QTest>

using namespace vltest;
using vl::AudioPlayerController;

class TestAudio : public QObject {
    Q_OBJECT
private slots:
    void cuesFollowTheSwitch_data() {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<bool>("restartable"); // plain cues are asked to play again
        QTest::newRow("loading") << "loading"
                                 << "assets/Sound/loading.mp3" << true;
        QTest::newRow("clock") << "clock"
                               << "assets/Sound/time.mp3" << true;
        QTest::newRow("noselect") << "noselect"
                                  << "assets/Sound/noselect.mp3" << true;
        QTest::newRow("bet") << "bet"
                             << "assets/Sound/bet.mp3" << true;
        QTest::newRow("take") << "take"
                              << "assets/Sound/take.mp3" << true;
        QTest::newRow("matka") << "matka"
                               << "assets/Sound/MatkaSound.mp3" << false;
        QTest::newRow("startAnimate") << "startAnimate"
                                      << "assets/Sound/shuffle.mp3" << false;
    }

    void cuesFollowTheSwitch() {
        QFETCH(QString, cue);
        QFETCH(QString, asset);
        QFETCH(bool, restartable);

        FakeSounds sounds;
        AudioPlayerController audio(sounds);
        audio.onInit();
        const std::map<QString, void (AudioPlayerController::*)()> ops{
            {"loading", &AudioPlayerController::loading},
            {"clock", &AudioPlayerController::clock},
            {"noselect", &AudioPlayerController::noselect},
            {"bet", &AudioPlayerController::bet},
            {"take", &AudioPlayerController::take},
            {"matka", &AudioPlayerController::matka},
            {"startAnimate", &AudioPlayerController::startAnimate}};
        auto play = ops.at(cue);

        audio.toggleSoundValue();
        (audio.*play)();
        QCOMPARE(sounds.requests(asset), 0); // switched off: not even asked

        audio.toggleSoundValue();
        (audio.*play)();
        (audio.*play)(); // while it still sounds
        QCOMPARE(sounds.plays(asset), 1);
        QCOMPARE(sounds.requests(asset), restartable ? 2 : 1);

        // Turning the switch off never cuts a sound that is playing.
        audio.toggleSoundValue();
        QVERIFY(sounds.player(asset)->isPlaying());
    }

    void stopsOnlyWhatPlays() {
        FakeSounds sounds;
        AudioPlayerController audio(sounds);
        audio.onInit();
        audio.stopMatka();
        QCOMPARE(sounds.player("assets/Sound/MatkaSound.mp3")->stops, 0);
        audio.matka();
        audio.stopMatka();
        QCOMPARE(sounds.player("assets/Sound/MatkaSound.mp3")->stops, 1);
        QVERIFY(!sounds.player("assets/Sound/MatkaSound.mp3")->isPlaying());
        audio.matka();
        QCOMPARE(sounds.plays("assets/Sound/MatkaSound.mp3"), 2);
    }

    // The real player plays the bundled MP3 with no audio device and finishes.
    void qtPlayerPlaysABundledCueWithoutADevice() {
        if (!QFile::exists(vl::assets::resource(QStringLiteral("assets/Sound/bet.mp3"))))
            QSKIP("sound assets are not bundled in this build");
        vl::QtSoundPlayerFactory factory;
        auto player = factory.create(QStringLiteral("assets/Sound/bet.mp3"));
        QVERIFY(!player->isPlaying());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 10000);
        player->play(); // ready again after finishing
        player->stop();
        QVERIFY(!player->isPlaying());
    }
};

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
