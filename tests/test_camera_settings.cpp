/*
 * Feeds camera settings to the program from a file, or from one environment variable, and checks
 * either the values that come out or the exact text of the refusal. Each test has a table of rows;
 * the first lays an entry on disk with place(), loads it with CameraSettings::load and, if it is
 * accepted, sends the settings through a real program window, whose stream address is taken apart
 * again. The second sets one variable over a fixed file and compares the loaded fields directly.
 * The last starts the whole program beside a bad camera.ini and checks its exit code, output and
 * peak memory. The camera variables are process-wide state shared by the tests, so they are
 * cleared around each row.
 */
#include "camera/camera_settings.h"
#include "camera/sub_window.h"
#include "common/startup_error.h"
#include "tests/support/program_window.h"
#include "tests/support/test_support.h"
#include "tools/camera_sim/stream_request.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace test_support;

namespace {

const char *const variables[] = {"VEXLO_CAM_HOST", "VEXLO_CAM_ID", "VEXLO_CAM_PASS"};

// The developer's shell must not leak into the expectations.
void clear_variables() {
    for (const char *name : variables) {
        qunsetenv(name);
    }
}

// What is found under the settings file's name.
// A gigabyte file is the contents followed by zeros, stored sparse.
enum class Entry {
    none,
    file,
    gigabyte_file,
    link_to_file,
    dangling_link,
    link_loop,
    named_pipe,
    directory
};

// A failed QVERIFY or QCOMPARE returns from this function only, not from the test that called it.
// A caller therefore has to ask QTest::currentTestFailed() afterwards, or it would go on with an
// entry that was not made.
void place(Entry entry, const QString &path, const QByteArray &contents) {
    const QString target = path + QStringLiteral(".target");
    switch (entry) {
    case Entry::none:
        return;
    case Entry::file:
        write_file(path, contents);
        return;
    case Entry::gigabyte_file: {
        write_file(path, contents);
        QFile file(path);
        // ReadWrite keeps the contents just written, where WriteOnly would cut the file to
        // nothing. The resize then sets the length to 2^30 = 1,073,741,824 bytes, and the added
        // part reads as zeros.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(qint64(1) << 30));
        return;
    }
    case Entry::link_to_file:
        write_file(target, contents);
        // QFile::link takes the existing file first and the name of the new link second, so `path`
        // is the link and the contents lie in `target`.
        QVERIFY(QFile::link(target, path));
        return;
    case Entry::dangling_link:
        QVERIFY(QFile::link(target, path));
        return;
    case Entry::link_loop:
        // The link names itself, so following it never ends at a file and the system gives up with
        // an error.
        QVERIFY(QFile::link(path, path));
        return;
    case Entry::named_pipe:
        // Opening a pipe for reading normally blocks until someone opens it for writing, and here
        // nobody does. A loader that simply opened its file would hang on this entry.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return;
    case Entry::directory:
        QVERIFY(QDir().mkdir(path));
        return;
    }
}

// What the camera gets from these settings: the host the program connects to, and the user
// ID and password as the camera decodes them from the stream address. They travel the
// program's own way, through the login fields and play's address.
struct Received {
    QString host;
    QString user;
    QString password;
};

// Goes through the window instead of reading the fields of `settings`, so that a value spoilt by a
// login field or by the escaping in the address shows up too. An address of the wrong form comes
// back as a host that no row expects, and the comparison then fails with that text in its message.
Received received_by_camera(const CameraSettings &settings) {
    ProgramWindow program(settings);
    // Builds the address only; nothing is sent to the camera.
    program.camera_page().clicked_cam_start();
    const QString address = program.camera_page().stream_address();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.port() != 9527 || url.path() != QLatin1String("/videostream.cgi")) {
        return {QStringLiteral("(broken address)"), {}, {}};
    }
    // The query is kept percent-encoded, so that query_value does the only decoding. Decoded here
    // as well, a password with the literal text %41 would arrive as A.
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    const QString prefix = QStringLiteral("http://");
    return {address.mid(prefix.size(), address.indexOf(QStringLiteral(":9527")) - prefix.size()),
            camera_sim::query_value(query, "loginuse").value_or(QStringLiteral("(none)")),
            camera_sim::query_value(query, "loginpas").value_or(QStringLiteral("(none)"))};
}

QByteArray setting_of_length(const char *key, int length) {
    return QByteArray("[camera]\n") + key + " = " + QByteArray(length, 'p') + "\n";
}

// A host name of `length` characters: labels of 63 and a shorter last one.
QByteArray host_name_of_length(int length) {
    QByteArray name;
    // Each round adds 64 characters, a label and its dot, and the strict comparison leaves at
    // least one character for the last label. For 253 it runs three times, to 192, and 61
    // characters follow; for 254 it is 62. Both last labels stay under 63, so the total length
    // alone decides between these two names.
    while (name.size() + 64 < length) {
        name += QByteArray(63, 'c') + '.';
    }
    return name + QByteArray(length - name.size(), 'd');
}

} // namespace

// Lets an Entry travel in a test table's column and be fetched from it. The macro has to stand
// outside any namespace and before the first addColumn<Entry>.
Q_DECLARE_METATYPE(Entry)

class CameraSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each row, also when the row failed, so a variable
    // set by one row cannot reach the next.
    void init() { clear_variables(); }
    void cleanup() { clear_variables(); }
    void what_the_camera_receives_data();
    void what_the_camera_receives();
    void environment_overrides_data();
    void environment_overrides();
    void refused_settings_end_the_program_with_one_line_data();
    void refused_settings_end_the_program_with_one_line();
};

// A row with a refusal is expected to fail, and its last three columns stay blank; a row without
// one is expected to load, and those columns hold the result. Several rows come in pairs on either
// side of a limit, such as 32767 and 32768 characters, so a changed limit needs both rows changed.
void CameraSettingsTest::what_the_camera_receives_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("host_variable"); // null: unset
    // Either the refusal, with %1 for the file's path, or what the camera receives.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    const QString standard_host = QStringLiteral("192.168.0.100");
    const QString plork = QStringLiteral("plork");
    // The default-constructed QByteArray is null, which the test takes as "leave VEXLO_CAM_HOST
    // unset", and the empty refusal marks the row as one that loads.
    auto accepted = [&](const char *name, Entry entry, const QByteArray &contents,
                        const QString &host, const QString &user, const QString &password) {
        QTest::newRow(name) << entry << contents << QByteArray() << QString() << host << user
                            << password;
    };
    auto refused = [](const char *name, Entry entry, const QByteArray &contents,
                      const QString &refusal, const QByteArray &host_variable = QByteArray()) {
        QTest::newRow(name) << entry << contents << host_variable << refusal << QString()
                            << QString() << QString();
    };

    // Values reach the camera exactly as written.
    accepted("no file: defaults", Entry::none, {}, standard_host, plork, plork);
    accepted("empty file: defaults", Entry::file, "", standard_host, plork, plork);
    accepted("all three", Entry::file,
             "[camera]\nhost = 192.168.1.20\nuser = admin\npassword = s3cret\n", "192.168.1.20",
             "admin", "s3cret");
    accepted("comments, blank lines, Windows line ends", Entry::file,
             "; above the field\r\n\r\n[camera]\r\n# admin account\r\nuser=ref\r\n", standard_host,
             "ref", plork);
    // Unless the three bytes of the mark are skipped, the first line does not begin with [camera]
    // and the section is not recognised.
    accepted("byte-order mark", Entry::file, "\xEF\xBB\xBF[camera]\nuser = ref\n", standard_host,
             "ref", plork);
    accepted("backslashes are not escapes", Entry::file, "[camera]\npassword = C:\\dir\\file\n",
             standard_host, plork, "C:\\dir\\file");
    // The contents are two lines, `password = abc\` and `user = u`. A reader that joined lines at
    // a backslash would swallow the second one, so both values are checked.
    accepted("a trailing backslash joins no lines", Entry::file,
             "[camera]\npassword = abc\\\nuser = u\n", standard_host, "u", "abc\\");
    accepted("quotes inside a value", Entry::file, "[camera]\npassword = pa\"ss'wo\"rd\n",
             standard_host, plork, "pa\"ss'wo\"rd");
    accepted("hash and semicolon after a space are no comment", Entry::file,
             "[camera]\npassword = p#1 ; x # y\n", standard_host, plork, "p#1 ; x # y");
    // The text looks like QSettings' own notation for a byte array, and %41 and + have meanings of
    // their own in a query. It arrives unchanged only if the file is read literally and the
    // address escapes both signs.
    accepted("comma, at sign, percent and plus", Entry::file,
             "[camera]\npassword = @ByteArray(a,b)%41+\n", standard_host, plork,
             "@ByteArray(a,b)%41+");
    accepted("quoted: spaces kept, the two quotes removed", Entry::file,
             "[camera]\npassword = \" a;b \"\n", standard_host, plork, " a;b ");
    // Only the outer pair goes: `""x""` becomes `"x"`.
    accepted("quoted value holding quotes", Entry::file, "[camera]\nuser = \"\"x\"\"\n",
             standard_host, "\"x\"", plork);
    accepted("tabs around the value, a tab inside", Entry::file, "[camera]\npassword =\tab\tcd\t\n",
             standard_host, plork, "ab\tcd");
    accepted("UTF-8 text", Entry::file, "[camera]\nuser = 심판\n", standard_host,
             QString::fromUtf8("심판"), plork);
    // A key with nothing after it and a pair of quotes both give an empty value, which replaces
    // the default instead of falling back to it.
    accepted("emptied credentials", Entry::file, "[camera]\nuser =\npassword = \"\"\n",
             standard_host, "", "");
    accepted("longest credential", Entry::file, setting_of_length("password", 32767), standard_host,
             plork, QString(32767, QLatin1Char('p')));
    accepted("link to a file", Entry::link_to_file, "[camera]\nuser = linked\n", standard_host,
             "linked", plork);
    accepted("host name", Entry::file, "[camera]\nhost = cam-1.Field.local\n", "cam-1.Field.local",
             plork, plork);
    accepted("host name of 253 characters", Entry::file,
             "[camera]\nhost = " + host_name_of_length(253) + "\n",
             QString::fromLatin1(host_name_of_length(253)), plork, plork);
    accepted("highest address", Entry::file, "[camera]\nhost = 255.255.255.255\n",
             "255.255.255.255", plork, plork);

    // Refused: whatever could be read more than one way, or not at all.
    refused("half-quoted value swallows nothing", Entry::file,
            "[camera]\nuser = \"adm\npassword = x\n",
            "%1: line 2: a value that begins with \" must end with \"");
    // The one character both begins and ends the value, so a check of the first and last character
    // alone would accept it; two quotes are needed.
    refused("a lone quote", Entry::file, "[camera]\npassword = \"\n",
            "%1: line 2: a value that begins with \" must end with \"");
    // In UTF-8 the byte E9 opens a three-byte sequence, and the plain t after it cannot continue
    // one.
    refused("Latin-1 text", Entry::file, "[camera]\nuser = a\npassword = \xE9t\xE9\n",
            "%1: line 3: not UTF-8 text");
    // C0 AF is a slash spelt in two bytes where one is enough, a form the UTF-8 standard forbids.
    refused("overlong UTF-8", Entry::file, "[camera]\npassword = \xC0\xAF\n",
            "%1: line 2: not UTF-8 text");
    // E2 82 are the first two bytes of a three-byte character. The file also ends without a line
    // end, and the last line must still be checked and numbered.
    refused("cut-off UTF-8 at the end", Entry::file, "[camera]\npassword = \xE2\x82",
            "%1: line 2: not UTF-8 text");
    // The line holds the control character 01 as well, ahead of the bad bytes, yet the refusal
    // speaks of UTF-8: that check comes before the one for control characters.
    refused("binary garbage", Entry::file, QByteArray("\x01\x02\x03\xff\xfe", 5),
            "%1: line 1: not UTF-8 text");
    refused("control character", Entry::file, QByteArray("[camera]\npassword = a\x01z\n"),
            "%1: line 2: holds the control character U+0001");
    // A carriage return is dropped only as part of a Windows line end; anywhere else it is
    // refused.
    refused("carriage return inside a line", Entry::file, "[camera]\npassword = a\rb\n",
            "%1: line 2: holds the control character U+000D");
    // The NUL is joined on as a single char, because a QByteArray made from one literal would stop
    // at it and lose the rest of the line.
    refused("NUL byte", Entry::file, QByteArray("[camera]\nuser = a") + '\0' + "b\n",
            "%1: line 2: holds the control character U+0000");
    refused("line without equals", Entry::file, "[camera]\nhost 10.0.0.1\n",
            "%1: line 2: expected [camera], a comment starting with # or ;, or key = value");
    refused("no key", Entry::file, "[camera]\n= x\n",
            "%1: line 2: expected [camera], a comment starting with # or ;, or key = value");
    refused("unclosed section", Entry::file, "[camera\nhost=10.0.0.1\n",
            "%1: line 1: unknown section [camera; the file has only [camera]");
    refused("other section", Entry::file, "[camera]\nuser = u\n[Camera]\n",
            "%1: line 3: unknown section [Camera]; the file has only [camera]");
    refused("key before the section", Entry::file, "host=10.0.0.1\n[camera]\n",
            "%1: line 1: host comes before the [camera] section");
    refused("misspelt key", Entry::file, "[camera]\npass=x\n",
            "%1: line 2: unknown setting 'pass'; [camera] knows host, user and password");
    refused("key given twice", Entry::file, "[camera]\npassword = a\n\npassword = b\n",
            "%1: line 4: password is set a second time (first on line 2)");
    refused("credential longer than its field", Entry::file, setting_of_length("user", 32768),
            "%1: line 2: user has 32768 characters; its login field holds 32767");

    // The two-argument arg() fills %1 and %2 in one pass. Giving "%1" for the first puts the
    // marker back, and the test fills it with the path later; chained single calls would put the
    // host in its place.
    const QString not_ipv4 =
        QStringLiteral("%1: line 2: host '%2' is not an IPv4 address: four numbers from 0 to "
                       "255, no leading zeros");
    const QString not_a_name =
        QStringLiteral("%1: line 2: host %2 is not a host name: labels of 1 to 63 letters, "
                       "digits or hyphens (no hyphen first or last), 253 characters in all");
    refused("number above 255", Entry::file, "[camera]\nhost = 999.1.1.1\n",
            not_ipv4.arg("%1", "999.1.1.1"));
    refused("empty number", Entry::file, "[camera]\nhost = 127..0.5\n",
            not_ipv4.arg("%1", "127..0.5"));
    // Read as octal, 010 would be 8, so the program and the person who wrote the file could mean
    // different hosts.
    refused("leading zero, read as octal", Entry::file, "[camera]\nhost = 010.0.0.1\n",
            not_ipv4.arg("%1", "010.0.0.1"));
    refused("three numbers", Entry::file, "[camera]\nhost = 127.1\n", not_ipv4.arg("%1", "127.1"));
    refused("hexadecimal address", Entry::file, "[camera]\nhost = 0x7f.0.0.1\n",
            not_ipv4.arg("%1", "0x7f.0.0.1"));
    // A long value is quoted by its first 40 characters and its length, which keeps the message to
    // a readable line. The 68 characters of the row with the 64-character label are still shown
    // whole.
    refused("70,000-character name", Entry::file,
            "[camera]\nhost = " + QByteArray(70000, 'a') + "\n",
            not_a_name.arg("%1", "'" + QString(40, QLatin1Char('a')) + "...' (70000 characters)"));
    refused("name of 254 characters", Entry::file,
            "[camera]\nhost = " + host_name_of_length(254) + "\n",
            not_a_name.arg("%1", "'" + QString::fromLatin1(host_name_of_length(254).left(40)) +
                                     "...' (254 characters)"));
    refused("label of 64 characters", Entry::file,
            "[camera]\nhost = cam." + QByteArray(64, 'x') + "\n",
            not_a_name.arg("%1", "'cam." + QString(64, QLatin1Char('x')) + "'"));
    refused("hyphen first in a label", Entry::file, "[camera]\nhost = cam.-field\n",
            not_a_name.arg("%1", "'cam.-field'"));
    refused("empty host", Entry::file, "[camera]\nhost =\n", not_a_name.arg("%1", "''"));
    refused("host with a path", Entry::file, "[camera]\nhost = 10.0.0.1/x\n",
            not_a_name.arg("%1", "'10.0.0.1/x'"));
    refused("host with credentials", Entry::file, "[camera]\nhost = a@10.0.0.1\n",
            not_a_name.arg("%1", "'a@10.0.0.1'"));
    // The variable is held to the same rule as the file, but the message begins with the
    // variable's name, so this refusal has no %1 for a path.
    refused("host variable with a port", Entry::none, {},
            "VEXLO_CAM_HOST: host '10.0.0.1:80' is not a host name: labels of 1 to 63 letters, "
            "digits or hyphens (no hyphen first or last), 253 characters in all",
            "10.0.0.1:80");

    // Read up to 1 MB and no further.
    const QByteArray user_ref = "[camera]\nuser = ref\n";
    // The setting takes 20 bytes, so 1,048,556 line ends bring the file to exactly 1,048,576
    // bytes, the largest size that is still read. As blank lines they change nothing else.
    accepted("settings padded to 1 MB", Entry::file,
             user_ref + QByteArray(1024 * 1024 - user_ref.size(), '\n'), standard_host, "ref",
             plork);
    const QString too_large =
        QStringLiteral("%1: is larger than 1 MB, far more than such a file holds; not read");
    refused("settings padded to 1 MB and a byte", Entry::file,
            user_ref + QByteArray(1024 * 1024 + 1 - user_ref.size(), '\n'), too_large);
    // The zeros would be refused as control characters if they were read; the message about size
    // shows that the size is judged first.
    refused("settings and a gigabyte of zeros", Entry::gigabyte_file, user_ref, too_large);

    refused("named pipe", Entry::named_pipe, {}, "%1: is a named pipe, not a regular file");
    refused("directory", Entry::directory, {}, "%1: is a directory, not a regular file");
    // %1 stands here twice, and arg() replaces both, so the link's target is checked with its full
    // path.
    refused("dangling link", Entry::dangling_link, {},
            "%1: is a symbolic link to '%1.target', which does not exist");
    refused("link to itself", Entry::link_loop, {},
            "%1: is a symbolic link that never reaches a file");
}

void CameraSettingsTest::what_the_camera_receives() {
    QFETCH(Entry, entry);
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, host_variable);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.ini"));
    place(entry, path, contents);
    // The checks inside place() end only that function, so the test has to stop here itself.
    if (QTest::currentTestFailed()) {
        return;
    }
    // Null means unset, which differs from a variable that is set but empty.
    if (!host_variable.isNull()) {
        qputenv("VEXLO_CAM_HOST", host_variable);
    }
    if (!refusal.isEmpty()) {
        try {
            CameraSettings::load(path);
            // Reached only when load() did not throw. QFAIL records the failure and returns from
            // the test.
            QFAIL("the settings were accepted");
        } catch (const StartupError &error) {
            // A refusal without a marker is compared as it stands, since arg() would find nothing
            // to replace and print a warning.
            const QString expected =
                refusal.contains(QLatin1String("%1")) ? refusal.arg(path) : refusal;
            QCOMPARE(QString::fromUtf8(error.what()), expected);
        }
        return;
    }
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    const Received received = received_by_camera(CameraSettings::load(path));
    QCOMPARE(received.host, host);
    QCOMPARE(received.user, user);
    QCOMPARE(received.password, password);
}

void CameraSettingsTest::environment_overrides_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // Spaces around the host are trimmed, while the password row below keeps the space inside its
    // value.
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
    // Unlike in the file, quotes in a variable belong to the value and are not removed.
    QTest::newRow("quotes and backslashes as they stand")
        << QByteArray("VEXLO_CAM_PASS") << QByteArray("\"a\\b\"") << "10.0.0.9"
        << "fileuser"
        << "\"a\\b\"";
    // A variable that is set but empty still wins over the file's filepass, so presence decides
    // and not content.
    QTest::newRow("set but empty") << QByteArray("VEXLO_CAM_PASS") << QByteArray("") << "10.0.0.9"
                                   << "fileuser"
                                   << "";
}

// The file gives all three settings values that differ from the defaults, and each row checks all
// three fields. An override that disturbed a neighbour, or a fall back to the defaults, would
// therefore show.
void CameraSettingsTest::environment_overrides() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.ini"));
    write_file(path, "[camera]\nhost=10.0.0.9\nuser=fileuser\npassword=filepass\n");
    // Has to come before load(), which reads the environment.
    qputenv(variable.constData(), value);
    const CameraSettings settings = CameraSettings::load(path);
    QCOMPARE(settings.cam_host, host);
    QCOMPARE(settings.cam_default_id, user);
    QCOMPARE(settings.cam_default_pass, password);
}

// The expected lines name the file as plain camera.ini, without the directory, and end in a single
// line end, because standard error is compared whole.
void CameraSettingsTest::refused_settings_end_the_program_with_one_line_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("half-quoted value")
        << Entry::file << QByteArray("[camera]\nuser = \"adm\npassword = x\n")
        << QByteArray("vexlo-cup: camera.ini: line 2: a value that begins with \" must end "
                      "with \"\n");
    // Start-up must not wait for a writer to the pipe.
    QTest::newRow("named pipe") << Entry::named_pipe << QByteArray()
                                << QByteArray("vexlo-cup: camera.ini: is a named pipe, not a "
                                              "regular file\n");
    // Nor read a gigabyte, nor hold it.
    const QByteArray too_large("vexlo-cup: camera.ini: is larger than 1 MB, far more than such a "
                               "file holds; not read\n");
    // With no contents, the zeros begin at the first byte; the next row puts valid settings in
    // front of them, and the answer must be the same.
    QTest::newRow("a gigabyte of zeros") << Entry::gigabyte_file << QByteArray() << too_large;
    QTest::newRow("settings and a gigabyte of zeros")
        << Entry::gigabyte_file << QByteArray("[camera]\nuser = ref\n") << too_large;
}

void CameraSettingsTest::refused_settings_end_the_program_with_one_line() {
    QFETCH(Entry, entry);
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    place(entry, dir.filePath(QStringLiteral("camera.ini")), contents);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The program runs as a process of its own, so its exit code, both streams and its memory can
    // be seen from outside.
    const ProgramRun run = run_program(dir.path(), 20000);
    QVERIFY(run.finished);
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.err, line);
    QCOMPARE(run.out, QByteArray());
    // The largest of the programs run so far: none of them took more than start-up does.
    rusage children{};
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so the call has to
    // follow the finished run.
    QCOMPARE(::getrusage(RUSAGE_CHILDREN, &children), 0);
    const long peak_kb = children.ru_maxrss;
    // On Linux ru_maxrss is in kilobytes and gives the largest single child, not a sum. The limit
    // is 204,800 kB, while the big file is 1,048,576 kB, so a program that held all of it in
    // memory would go far over.
    QVERIFY2(peak_kb < 200 * 1024, qPrintable(QStringLiteral("%1 kB").arg(peak_kb)));
}

QTEST_MAIN(CameraSettingsTest)
#include "test_camera_settings.moc"
