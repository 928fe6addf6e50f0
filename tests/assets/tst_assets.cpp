// Every picture and icon compiled into the program: present under its
// resource path, decodable, of its pixel size and format, and the icons of
// their colour depth with a working transparency mask.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

// The fields of a single-image icon file that say what the image is.
struct IconHeader
{
    quint16 reserved = 0xFFFF, type = 0, count = 0;
    int entryWidth = 0, entryHeight = 0, entryColours = -1;
    quint16 entryBitCount = 0;
    quint32 bytesInRes = 0, imageOffset = 0;
    qint32 bmpWidth = 0, bmpHeight = 0;
    quint16 bmpBitCount = 0;
};

IconHeader readIconHeader(const QByteArray &data)
{
    IconHeader h;
    if (data.size() < 6 + 16)
        return h;
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    h.reserved = qFromLittleEndian<quint16>(p);
    h.type = qFromLittleEndian<quint16>(p + 2);
    h.count = qFromLittleEndian<quint16>(p + 4);
    const uchar *entry = p + 6;
    h.entryWidth = entry[0] ? entry[0] : 256;
    h.entryHeight = entry[1] ? entry[1] : 256;
    h.entryColours = entry[2];
    h.entryBitCount = qFromLittleEndian<quint16>(entry + 6);
    h.bytesInRes = qFromLittleEndian<quint32>(entry + 8);
    h.imageOffset = qFromLittleEndian<quint32>(entry + 12);
    if (qint64(h.imageOffset) + 40 <= data.size()) {
        const uchar *bmp = p + h.imageOffset;
        h.bmpWidth = qFromLittleEndian<qint32>(bmp + 4);
        h.bmpHeight = qFromLittleEndian<qint32>(bmp + 8);
        h.bmpBitCount = qFromLittleEndian<quint16>(bmp + 14);
    }
    return h;
}

}  // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void resource_data();
    void resource();
};

void TestAssets::resource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    // Icons only: bits per pixel of the one image; 0 for the photographs.
    QTest::addColumn<int>("bitsPerPixel");

    QTest::newRow("main window background")
        << ":/assets/form1_background.jpg" << QSize(1206, 905) << QByteArray("jpeg") << 0;
    QTest::newRow("button face")
        << ":/assets/button_face.jpg" << QSize(1024, 768) << QByteArray("jpeg") << 0;
    QTest::newRow("first pressed picture, about box background")
        << ":/assets/button_pressed1.jpg" << QSize(1260, 945) << QByteArray("jpeg") << 0;
    QTest::newRow("second pressed picture")
        << ":/assets/button_pressed2.jpg" << QSize(1260, 945) << QByteArray("jpeg") << 0;
    QTest::newRow("about box photograph")
        << ":/assets/about_photo.jpg" << QSize(86, 103) << QByteArray("jpeg") << 0;
    QTest::newRow("main window icon, 256 colours")
        << ":/assets/form1.ico" << QSize(48, 48) << QByteArray("ico") << 8;
    QTest::newRow("about box icon, 16 colours")
        << ":/assets/about.ico" << QSize(32, 32) << QByteArray("ico") << 4;
}

void TestAssets::resource()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(int, bitsPerPixel);

    QVERIFY2(QFile::exists(path), qPrintable(path + " is not compiled in"));

    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.imageCount(), 1);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);

    if (format != "ico")
        return;

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const IconHeader h = readIconHeader(data);
    QCOMPARE(h.reserved, quint16(0));
    QCOMPARE(h.type, quint16(1));  // an icon, not a cursor
    QCOMPARE(h.count, quint16(1));
    QCOMPARE(QSize(h.entryWidth, h.entryHeight), size);
    QCOMPARE(int(h.entryBitCount), bitsPerPixel);
    // The directory counts the palette's colours, 0 standing for 256 or more.
    QCOMPARE(h.entryColours, bitsPerPixel < 8 ? 1 << bitsPerPixel : 0);
    QCOMPARE(qint64(h.imageOffset) + h.bytesInRes, qint64(data.size()));
    // A BMP-style entry: its height covers the colour bitmap and the mask.
    QCOMPARE(QSize(h.bmpWidth, h.bmpHeight), QSize(size.width(), 2 * size.height()));
    QCOMPARE(int(h.bmpBitCount), bitsPerPixel);
    const int w = size.width(), ht = size.height();
    const qint64 xorBytes = qint64((w * bitsPerPixel + 31) / 32 * 4) * ht;
    const qint64 andBytes = qint64((w + 31) / 32 * 4) * ht;
    QCOMPARE(qint64(h.bytesInRes), 40 + 4 * (qint64(1) << bitsPerPixel) + xorBytes + andBytes);

    // As decoded: no more colours than the palette holds, the round emblem's
    // corners masked out and its middle opaque.
    if (image.format() == QImage::Format_Indexed8)
        QVERIFY(image.colorCount() <= 1 << bitsPerPixel);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                colours.insert(argb.pixel(x, y));
    QVERIFY2(colours.size() <= 1 << bitsPerPixel, qPrintable(QString::number(colours.size())));
    QCOMPARE(qAlpha(argb.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(argb.pixel(w - 1, ht - 1)), 0);
    QCOMPARE(qAlpha(argb.pixel(w / 2, ht / 2)), 255);
}

QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
