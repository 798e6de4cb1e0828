/*
 * Checks that build_stream_address() puts a host, a user and a password into the camera's address
 * without letting the typed text change its structure. Each row is tested twice: the address must
 * match the expected text exactly, and QUrl must then parse it back into the same user and
 * password.
 */
#include "camera/stream_address.h"

#include <QtTest>

class StreamAddressTest : public QObject {
    Q_OBJECT
private slots:
    void address_data();
    void address();
};

void StreamAddressTest::address_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");

    // Plain letters and digits: the camera's own address form, byte for byte.
    QTest::newRow("defaults") << "192.168.0.100"
                              << "plork"
                              << "plork"
                              << "http://192.168.0.100:9527/videostream.cgi"
                                 "?loginuse=plork&loginpas=plork";
    QTest::newRow("letters and digits")
        << "10.0.0.7"
        << "Admin01"
        << "Zz9yX8"
        << "http://10.0.0.7:9527/videostream.cgi?loginuse=Admin01&loginpas=Zz9yX8";
    // Emptied fields keep their keys with empty values, so the query still has two items.
    QTest::newRow("both fields emptied") << "192.168.0.100"
                                         << ""
                                         << ""
                                         << "http://192.168.0.100:9527/videostream.cgi"
                                            "?loginuse=&loginpas=";
    QTest::newRow("user emptied") << "127.0.0.1"
                                  << ""
                                  << "pw"
                                  << "http://127.0.0.1:9527/videostream.cgi?loginuse=&loginpas=pw";
    // Characters that would end the value, start a fragment, add a key or change meaning.
    QTest::newRow("ampersand adds no key")
        << "127.0.0.1"
        << "a&loginpas=x"
        << "b&c"
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=a%26loginpas%3Dx&loginpas=b%26c";
    QTest::newRow("hash starts no fragment")
        << "127.0.0.1"
        << "u"
        << "p#q"
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=u&loginpas=p%23q";
    QTest::newRow("question mark")
        << "127.0.0.1"
        << "u?"
        << "?p"
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=u%3F&loginpas=%3Fp";
    // The percent sign itself becomes %25, so 100%41 is sent as 100%2541. Sent unchanged, it would
    // be decoded as 100A.
    QTest::newRow("percent is not an escape")
        << "127.0.0.1"
        << "u"
        << "100%41"
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=u&loginpas=100%2541";
    QTest::newRow("plus is not a space")
        << "127.0.0.1"
        << "u"
        << "a+b"
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=u&loginpas=a%2Bb";
    QTest::newRow("space")
        << "127.0.0.1"
        << "my user"
        << " p "
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=my%20user&loginpas=%20p%20";
    // Each byte of the UTF-8 form is escaped on its own: one Korean syllable gives three escapes,
    // and ä gives two, %C3%A4.
    QTest::newRow("non-ASCII as UTF-8")
        << "127.0.0.1" << QString::fromUtf8("심판") << QString::fromUtf8("pässwörd")
        << "http://127.0.0.1:9527/"
           "videostream.cgi?loginuse=%EC%8B%AC%ED%8C%90&loginpas=p%C3%A4ssw%C3%B6rd";
    QTest::newRow("unreserved marks stay")
        << "127.0.0.1"
        << "a-b.c_d~e"
        << "x"
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=a-b.c_d~e&loginpas=x";
    QTest::newRow("slash and equals")
        << "127.0.0.1"
        << "a/b"
        << "=c="
        << "http://127.0.0.1:9527/videostream.cgi?loginuse=a%2Fb&loginpas=%3Dc%3D";
}

void StreamAddressTest::address() {
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    const QString address = build_stream_address(host, user, password);
    QCOMPARE(address, expected);
    // Whatever the fields hold, the address keeps exactly one query with the camera's two
    // keys, and no fragment.
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY(url.isValid());
    QVERIFY(!url.hasFragment());
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 2);
    // FullyDecoded undoes every escape, which is needed to compare with the text as typed; the
    // default leaves some characters escaped.
    QCOMPARE(query.queryItemValue(QStringLiteral("loginuse"), QUrl::FullyDecoded), user);
    QCOMPARE(query.queryItemValue(QStringLiteral("loginpas"), QUrl::FullyDecoded), password);
}

// Only strings and URLs are handled here, so no application object is created.
QTEST_APPLESS_MAIN(StreamAddressTest)
#include "test_stream_address.moc"
