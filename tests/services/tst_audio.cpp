/*
 * Tests sound cues at three levels: the controller that obeys the sound switch, the real Qt player
 * with its bank of decoded cues, and the reader that turns WAV bytes into samples. The controller
 * tests use FakeSounds, which counts play requests separately from plays that really started, so
 * they need no audio device. The player tests go through the real factory and count decodes to
 * show that sound data is reused. The WAV tests build small files in memory, both valid and
 * malformed.
 */
#include "Fakes.h"
#include "platform/Assets.h"
#include "platform/SoundPlayer.h"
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
        // These last two cues are not asked again while they sound, so a second call must not
        // reach the player at all.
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
        // Maps each row's name to the controller method to call; at() throws if a row names a cue
        // missing here.
        const std::map<QString, void (AudioPlayerController::*)()> ops{
            {"loading", &AudioPlayerController::loading},
            {"clock", &AudioPlayerController::clock},
            {"noselect", &AudioPlayerController::noselect},
            {"bet", &AudioPlayerController::bet},
            {"take", &AudioPlayerController::take},
            {"matka", &AudioPlayerController::matka},
            {"startAnimate", &AudioPlayerController::startAnimate}};
        auto play = ops.at(cue);

        // Sound starts switched on, so the first toggle turns it off and the next one turns it
        // back on.
        audio.toggleSoundValue();
        (audio.*play)();
        QCOMPARE(sounds.requests(asset), 0); // switched off: not even asked

        audio.toggleSoundValue();
        (audio.*play)();
        (audio.*play)(); // while it still sounds
        QCOMPARE(sounds.plays(asset), 1);
        // Two calls while switched on start the sound once in either case. A restartable cue
        // passes both calls to the player, which ignores the second; the others hold it back in
        // the controller.
        QCOMPARE(sounds.requests(asset), restartable ? 2 : 1);

        // Turning the switch off never cuts a sound that is playing.
        audio.toggleSoundValue();
        QVERIFY(sounds.player(asset)->isPlaying());
    }

    void stopsOnlyWhatPlays() {
        FakeSounds sounds;
        AudioPlayerController audio(sounds);
        audio.onInit();
        // Nothing has played yet, so the player must not even receive a stop.
        audio.stopMatka();
        QCOMPARE(sounds.player("assets/Sound/MatkaSound.mp3")->stops, 0);
        audio.matka();
        audio.stopMatka();
        QCOMPARE(sounds.player("assets/Sound/MatkaSound.mp3")->stops, 1);
        QVERIFY(!sounds.player("assets/Sound/MatkaSound.mp3")->isPlaying());
        // This cue is skipped while it is playing, so a second counted play proves that the stop
        // made it available again.
        audio.matka();
        QCOMPARE(sounds.plays("assets/Sound/MatkaSound.mp3"), 2);
    }

    // The real player, with or without an audio device: it plays, finishes
    // and is ready again.
    void qtPlayerPlaysABundledCue() {
        vl::QtSoundPlayerFactory factory;
        auto player = factory.create(QStringLiteral("assets/Sound/bet.mp3"));
        QVERIFY(!player->isPlaying());
        player->play();
        // Polls while running the event loop for up to ten seconds, so the end of playback can be
        // noticed. It returns as soon as the player is idle.
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 10000);
        player->play(); // ready again after finishing
        player->stop();
        QVERIFY(!player->isPlaying());
    }

    // A minute of clock ticks through the controller decodes the tick once;
    // every play after that comes from memory, from the WAV beside the MP3.
    void everyCueIsDecodedOnce() {
        vl::QtSoundPlayerFactory factory;
        AudioPlayerController audio(factory);
        audio.onInit();
        QCOMPARE(factory.bank().decodes(), 0); // nothing is decoded before it plays
        // Stopping after each tick lets the next one start afresh, giving sixty separate plays.
        for (int second = 0; second < 60; ++second) {
            audio.clock();
            audio.stopClock();
        }
        audio.bet();
        audio.bet();
        // One decode for the tick and one for the bet cue, however often each was played.
        QCOMPARE(factory.bank().decodes(), 2);

        const auto tick = factory.bank().cue(QStringLiteral("assets/Sound/time.mp3"));
        QCOMPARE(factory.bank().decodes(), 2);
        QVERIFY(tick);
        QCOMPARE(tick->sampleRate, 44100);
        QCOMPARE(tick->channels, 1);
        QFile wav(vl::assets::resource(QStringLiteral("assets/Sound/time.wav")));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        // The cue's samples must be exactly the tail of the WAV file, where its data chunk lies.
        QVERIFY(wav.readAll().endsWith(tick->pcm));
        // Samples are 16-bit, so bytes / 2 gives their count, and 44100 / 100 = 441 of them last
        // 10 ms in mono.
        QVERIFY(tick->pcm.size() / 2 > 44100 / 100); // longer than 10 ms

        // A cue with no decoded form stays silent and is not read again.
        auto missing = factory.create(QStringLiteral("assets/Sound/none.mp3"));
        // The failed lookup counts as one decode, 2 to 3, and the second play adds none because
        // the failure is remembered.
        missing->play();
        missing->play();
        QVERIFY(!missing->isPlaying());
        QCOMPARE(factory.bank().decodes(), 3);
    }

    void wavReading_data() {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<int>("samples"); // -1: refused
        // Writes a RIFF chunk: four-character id, body size, body. An odd body gets a padding byte
        // that the size does not include.
        const auto chunk = [](const char* id, const QByteArray& body) {
            QByteArray c(id, 4);
            const quint32 n = quint32(body.size());
            c.append(reinterpret_cast<const char*>(&n), 4);
            c.append(body);
            if (body.size() & 1) c.append('\0');
            return c;
        };
        // Fields follow the WAV format header order. The casts matter because put() appends sizeof
        // v bytes and the arithmetic would otherwise widen to int. Mono 16-bit at 44100 gives
        // 88200 bytes per second and 2 bytes per frame.
        const auto fmt = [](quint16 format, quint16 channels, quint32 rate, quint16 bits) {
            QByteArray f;
            const auto put = [&f](auto v) { f.append(reinterpret_cast<const char*>(&v), sizeof v); };
            put(format), put(channels), put(rate), put(quint32(rate * channels * bits / 8)),
                put(quint16(channels * bits / 8)), put(bits);
            return f;
        };
        // The RIFF size covers the "WAVE" tag as well as the chunks, hence the added 4.
        const auto riff = [](const QByteArray& chunks) {
            const quint32 n = quint32(chunks.size() + 4);
            return QByteArray("RIFF") + QByteArray(reinterpret_cast<const char*>(&n), 4) + "WAVE" + chunks;
        };
        // Twenty bytes are ten 16-bit samples. The stereo row also expects 10, as samples are
        // counted over both channels.
        const QByteArray pcm(20, 'x');
        QTest::newRow("plain") << riff(chunk("fmt ", fmt(1, 1, 44100, 16)) + chunk("data", pcm)) << 10;
        // The three-byte LIST body is followed by padding, so a reader that skips only three bytes
        // would miss the data chunk.
        QTest::newRow("odd chunk skipped")
            << riff(chunk("fmt ", fmt(1, 2, 22050, 16)) + chunk("LIST", "abc") + chunk("data", pcm)) << 10;
        QTest::newRow("8-bit") << riff(chunk("fmt ", fmt(1, 1, 44100, 8)) + chunk("data", pcm)) << -1;
        QTest::newRow("not PCM") << riff(chunk("fmt ", fmt(3, 1, 44100, 16)) + chunk("data", pcm)) << -1;
        QTest::newRow("data before fmt")
            << riff(chunk("data", pcm) + chunk("fmt ", fmt(1, 1, 44100, 16))) << -1;
        // Cutting four bytes leaves 16 where the header promises 20; such a file is refused, not
        // shortened.
        QTest::newRow("data past the end")
            << riff(chunk("fmt ", fmt(1, 1, 44100, 16)) + chunk("data", pcm)).chopped(4) << -1;
        QTest::newRow("no RIFF") << QByteArray("RIFX") + QByteArray(40, '\0') << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void wavReading() {
        QFETCH(QByteArray, wav);
        QFETCH(int, samples);
        const auto cue = vl::DecodedCue::fromWav(wav);
        // A negative count in the row means the bytes must be refused, so no cue may come back and
        // the size check is skipped.
        QCOMPARE(cue.has_value(), samples >= 0);
        if (cue) QCOMPARE(int(cue->pcm.size() / 2), samples);
    }
};

// Supplies main(). The moc file has to be included because the Q_OBJECT class is defined in this
// source file rather than in a header.
QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
