#include "camera/camera_settings.h"
#include "common/startup_error.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace test_support;

namespace {

const char *const variables[] = {"VEXLO_CAM_HOST", "VEXLO_CAM_ID", "VEXLO_CAM_PASS"};

// The developer's shell must not leak into the expectations.
void clear_variables() {
    for (const char *name : variables) {
        qunsetenv(name);
    }
}

} // namespace

class CameraSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clear_variables(); }
    void cleanup() { clear_variables(); }
    void read_from_file_data();
    void read_from_file();
    void environment_overrides_data();
    void environment_overrides();
    void unusable_files_end_startup_data();
    void unusable_files_end_startup();
    void broken_file_ends_the_program_with_a_message();
};

void CameraSettingsTest::read_from_file_data() {
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("no file: defaults") << QByteArray() << "192.168.0.100"
                                       << "plork"
                                       << "plork";
    QTest::newRow("empty file: defaults") << QByteArray("") << "192.168.0.100"
                                          << "plork"
                                          << "plork";
    QTest::newRow("all three") << QByteArray("[camera]\nhost = 192.168.1.20\nuser = admin\n"
                                             "password = s3cret\n")
                               << "192.168.1.20"
                               << "admin"
                               << "s3cret";
    QTest::newRow("only the host") << QByteArray("[camera]\nhost=10.1.2.3\n") << "10.1.2.3"
                                   << "plork"
                                   << "plork";
    QTest::newRow("comment lines") << QByteArray("; the camera above the field\n[camera]\n"
                                                 "# admin account\nuser=ref\n")
                                   << "192.168.0.100"
                                   << "ref"
                                   << "plork";
    QTest::newRow("quoted comma, semicolon and spaces")
        << QByteArray("[camera]\npassword=\" a,b;c \"\n") << "192.168.0.100"
        << "plork"
        << " a,b;c ";
    QTest::newRow("hash and ampersand need no quotes")
        << QByteArray("[camera]\npassword=p#1&2\n") << "192.168.0.100"
        << "plork"
        << "p#1&2";
    QTest::newRow("UTF-8 text") << QByteArray("[camera]\nuser=\"심판\"\n") << "192.168.0.100"
                                << QString::fromUtf8("심판") << "plork";
    QTest::newRow("emptied credentials")
        << QByteArray("[camera]\nuser=\npassword=\n") << "192.168.0.100"
        << ""
        << "";
}

void CameraSettingsTest::read_from_file() {
    QFETCH(QByteArray, file);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.ini"));
    if (!file.isNull()) {
        write_file(path, file);
    }
    const CameraSettings settings = CameraSettings::load(path);
    QCOMPARE(settings.cam_host, host);
    QCOMPARE(settings.cam_default_id, user);
    QCOMPARE(settings.cam_default_pass, password);
}

void CameraSettingsTest::environment_overrides_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("host") << QByteArray("VEXLO_CAM_HOST") << QByteArray(" 127.0.0.1 ")
                          << "127.0.0.1"
                          << "fileuser"
                          << "filepass";
    QTest::newRow("user") << QByteArray("VEXLO_CAM_ID") << QByteArray("envuser") << "10.0.0.9"
                          << "envuser"
                          << "filepass";
    QTest::newRow("password") << QByteArray("VEXLO_CAM_PASS") << QByteArray("a,b;c d") << "10.0.0.9"
                              << "fileuser"
                              << "a,b;c d";
    QTest::newRow("set but empty") << QByteArray("VEXLO_CAM_PASS") << QByteArray("") << "10.0.0.9"
                                   << "fileuser"
                                   << "";
}

void CameraSettingsTest::environment_overrides() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.ini"));
    write_file(path, "[camera]\nhost=10.0.0.9\nuser=fileuser\npassword=filepass\n");
    qputenv(variable.constData(), value);
    const CameraSettings settings = CameraSettings::load(path);
    QCOMPARE(settings.cam_host, host);
    QCOMPARE(settings.cam_default_id, user);
    QCOMPARE(settings.cam_default_pass, password);
}

void CameraSettingsTest::unusable_files_end_startup_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("host_variable"); // null: unset
    QTest::addColumn<QString>("message_part");

    const QString unparsable = QStringLiteral("cannot parse the camera settings");
    QTest::newRow("unclosed section")
        << QByteArray("[camera\nhost=10.0.0.1\n") << QByteArray() << unparsable;
    QTest::newRow("line without equals")
        << QByteArray("[camera]\nhost 10.0.0.1\n") << QByteArray() << "line 2: expected";
    QTest::newRow("binary garbage")
        << QByteArray("\x01\x02\x03\xff\xfe", 5) << QByteArray() << "line 1: expected";
    QTest::newRow("unquoted comma would empty the value")
        << QByteArray("[camera]\npassword=a,b\n") << QByteArray() << "[camera] password";
    QTest::newRow("leading at would make a typed value")
        << QByteArray("[camera]\npassword=@ByteArray(x)\n") << QByteArray() << "[camera] password";
    QTest::newRow("unquoted semicolon would cut the value")
        << QByteArray("[camera]\nhost=10.0.0.1\npassword=ab;cd\n") << QByteArray() << "line 3";
    QTest::newRow("misspelt key") << QByteArray("[camera]\npass=x\n") << QByteArray()
                                  << "unknown setting 'camera/pass'";
    QTest::newRow("key outside the section")
        << QByteArray("host=10.0.0.1\n") << QByteArray() << "unknown setting 'host'";
    QTest::newRow("host with a path")
        << QByteArray("[camera]\nhost=10.0.0.1/x\n") << QByteArray() << "camera host '10.0.0.1/x'";
    QTest::newRow("host with credentials")
        << QByteArray("[camera]\nhost=\"a@10.0.0.1\"\n") << QByteArray() << "camera host";
    QTest::newRow("host variable with a port")
        << QByteArray("") << QByteArray("10.0.0.1:80") << "VEXLO_CAM_HOST: camera host";
}

void CameraSettingsTest::unusable_files_end_startup() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, host_variable);
    QFETCH(QString, message_part);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.ini"));
    write_file(path, file);
    if (!host_variable.isNull()) {
        qputenv("VEXLO_CAM_HOST", host_variable);
    }
    try {
        CameraSettings::load(path);
        QFAIL("the settings were accepted");
    } catch (const StartupError &error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(message_part), qPrintable(message));
        if (host_variable.isNull()) {
            QVERIFY2(message.startsWith(path), qPrintable(message));
        }
    }
}

void CameraSettingsTest::broken_file_ends_the_program_with_a_message() {
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    write_file(dir.filePath(QStringLiteral("camera.ini")), "[camera\nhost=10.0.0.1\n");
    const ProgramRun run = run_program(dir.path(), 20000);
    QVERIFY(run.finished);
    QCOMPARE(run.exit_code, 1);
    QVERIFY2(run.err.contains("camera.ini: cannot parse the camera settings"), run.err.constData());
}

QTEST_GUILESS_MAIN(CameraSettingsTest)
#include "test_camera_settings.moc"
