// SVG plans hold everything they show: no picture, file, pipe or address they name is read, and
// an svgz that unpacks beyond the bound is refused while unpacking.
#include <iostream>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zlib.h>

#include "survey/render/CDib.h"
#include "survey/render/SvgPlan.h"

namespace {

// The colour of the picture file that the fixture writes, so finding it in a plan means that
// picture was drawn.
constexpr QRgb kRed = qRgb(255, 0, 0);

QByteArray Svg(const QString& body)
{
    // Both namespaces are declared so that a body may use xlink:href as well as plain href.
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                          "xmlns:xlink='http://www.w3.org/1999/xlink' width='20' height='20'>"
                          "%1</svg>")
        .arg(body)
        .toUtf8();
}

// Packs head, a run of spaces and tail as one gzip stream. The filler is fed in blocks of 1 MiB,
// so its length is rounded up to whole blocks, and 0 adds none. A huge document therefore never
// has to exist in memory unpacked.
QByteArray Gzip(const QByteArray& head, qint64 fillerBytes, const QByteArray& tail)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    QByteArray out;
    // The bytes are taken by value because zlib wants a pointer to non-const input.
    const auto put = [&](QByteArray in, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        char chunk[1 << 16];
        // A completely filled chunk means more output may be waiting, so deflate is called again
        // until it leaves room; by then it has used up the input.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    put(head, Z_NO_FLUSH);
    const QByteArray spaces(1 << 20, ' ');
    for (qint64 done = 0; done < fillerBytes; done += spaces.size()) {
        put(spaces, Z_NO_FLUSH);
    }
    // Z_FINISH has to come with the last piece: it flushes what is pending and writes the trailer.
    put(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

class SvgPlanTest : public ::testing::Test {
protected:
    // The picture exists and is readable beside the plans, so a refusal cannot be put down to a
    // missing file.
    SvgPlanTest()
    {
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(kRed);
        EXPECT_TRUE(red.save(dir.filePath("secret.png"), "PNG"));
    }

    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed on return, so the bytes are on disk before the loader opens it.
        file.write(bytes);
        return file.fileName();
    }

    QString Secret() const { return dir.filePath("secret.png"); }

    QTemporaryDir dir;
};

TEST_F(SvgPlanTest, EveryKindOfOutsideReferenceIsRefusedWithItsReason)
{
    // The placeholder takes the reference attribute, so the image cases differ in nothing but how
    // they name the picture.
    const QString image = QStringLiteral("<image width='20' height='20' %1/>");
    const struct {
        const char* kind;
        QByteArray svg;
    } cases[] = {
        {"absolute path", Svg(image.arg("xlink:href='" + Secret() + "'"))},
        {"relative path", Svg(image.arg("xlink:href='secret.png'"))},
        {"file URL in SVG 2 href", Svg(image.arg("href='file://" + Secret() + "'"))},
        {"web address", Svg(image.arg("xlink:href='http://127.0.0.1:9/plan.png'"))},
        {"other document", Svg("<use xlink:href='other.svg#room'/>")},
        {"style sheet", Svg("<style>rect { fill: url(" + Secret() + ") }</style>")},
        {"imported style", Svg("<style>@import 'plan.css';</style>")},
        {"fill attribute", Svg("<rect width='5' height='5' fill='url(other.svg#g)'/>")},
        {"external entity", "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY plan SYSTEM '" +
                                Secret().toUtf8() + "'>]>" + Svg("<text>&plan;</text>")},
        {"linked style sheet", "<?xml-stylesheet href='plan.css'?>" + Svg("")},
    };
    // Each document is loaded twice, plain and gzipped, because the packed form must be examined
    // after unpacking with the same result. The entity and linked style sheet cases put their
    // reference before the svg element, so looking at elements alone would miss them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CDib dib;
        EXPECT_EQ(dib.LoadFromFile(Write("plan.svg", c.svg)), PlanLoad::OutsideReference);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.LoadFromFile(Write("plan.svgz", Gzip(c.svg, 0, {}))),
                  PlanLoad::OutsideReference);
    }
    EXPECT_EQ(DescribePlanLoad(PlanLoad::OutsideReference),
              "names pictures or files outside itself: an SVG plan must hold all it shows "
              "(pictures only as data: URIs)");
}

TEST_F(SvgPlanTest, EmbeddedPicturesFragmentsAndLinksStay)
{
    QFile secret(Secret());
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    // The same red picture as in the file, but carried inside the document as a data URI.
    const QByteArray embedded = "data:image/png;base64," + secret.readAll().toBase64();
    // The blue rectangle fills the plan and the picture covers its upper ten rows, so (10, 5) must
    // be red and (10, 15) blue. The web address belongs to a link, which loads nothing when drawn,
    // and must not cause a refusal.
    const QByteArray svg = Svg("<defs><rect id='r' width='20' height='20' fill='#00f'/></defs>"
                               "<use xlink:href='#r'/><a href='http://127.0.0.1/'>"
                               "<image width='20' height='10' xlink:href='" +
                               QString::fromLatin1(embedded) + "'/></a>");
    for (const QString& name : {QStringLiteral("plan.svg"), QStringLiteral("plan.svgz")}) {
        SCOPED_TRACE(name.toStdString());
        CDib dib;
        ASSERT_EQ(dib.LoadFromFile(Write(name, name.endsWith(u'z') ? Gzip(svg, 0, {}) : svg)),
                  PlanLoad::Loaded);
        EXPECT_EQ(dib.Bits().pixel(10, 5), kRed) << "the embedded picture";
        EXPECT_EQ(dib.Bits().pixel(10, 15), qRgb(0, 0, 255)) << "the fragment";
    }
}

TEST_F(SvgPlanTest, AnSvgzBombIsRefusedWhileUnpacking)
{
    // The head ends inside an open XML comment and the tail closes it, so the spaces between are
    // comment text and the document stays well-formed at any length.
    const QByteArray head = Svg("").replace("</svg>", "<!-- ");
    const QByteArray withinBound = Gzip(head, kMaxSvgPlanBytes / 2, " --></svg>");
    // Deflate shrinks a run of equal bytes by about a thousand to one, so four times the bound
    // still packs into a fraction of a megabyte. The size of the file therefore says little about
    // the size of the document.
    const QByteArray bomb = Gzip(head, 4 * kMaxSvgPlanBytes, " --></svg>");
    ASSERT_LT(bomb.size(), 1 << 20) << "a small file";
    CDib dib;
    EXPECT_EQ(dib.LoadFromFile(Write("fine.svgz", withinBound)), PlanLoad::Loaded);
    // The time is printed for information; no limit is checked.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(dib.LoadFromFile(Write("bomb.svgz", bomb)), PlanLoad::SvgTooLarge);
    EXPECT_TRUE(dib.IsEmpty());
    std::cout << "bomb of " << bomb.size() << " bytes refused in " << timer.elapsed() << " ms\n";
    EXPECT_EQ(DescribePlanLoad(PlanLoad::SvgTooLarge),
              "is too large: SVG plans of up to 32 MB, unpacked, load");
    // The bound applies to a plain SVG too: the spaces alone reach it, and the surrounding
    // elements push the document over.
    EXPECT_EQ(dib.LoadFromFile(Write("big.svg", Svg(QString(kMaxSvgPlanBytes, ' ')))),
              PlanLoad::SvgTooLarge);
}

// Before, the reader opened the pipe and waited for a writer that never comes.
TEST_F(SvgPlanTest, APipeTheSvgNamesIsNeverOpened)
{
    const QString fifo = dir.filePath("fifo");
    // Opening a pipe for reading blocks until a writer opens the other end. If the loader ever
    // followed this reference, the test would hang here instead of failing.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CDib dib;
    EXPECT_EQ(dib.LoadFromFile(Write(
                  "pipe.svg", Svg("<image width='20' height='20' xlink:href='" + fifo + "'/>"))),
              PlanLoad::OutsideReference);
}

} // namespace
