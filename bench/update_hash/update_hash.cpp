// Verifying a 256 MiB update package (size, MD5, SHA-256, Ed25519 signature)
// against the raw baseline: one QCryptographicHash::addData(QIODevice*) pass
// per digest. Counters: ratio (verify / sum of raw passes, target <= 1.2) and
// the growth of resident memory while verifying (target <= 4 MiB).
#include "Update/UpdateUtil/YPackageVerifier.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// 256 times 2 to the power of 20 is 268,435,456 bytes.
constexpr qint64 kPackageSize = 256ll << 20;

// Writes the package, its digests, a fresh key pair and the signature file, all in the
// constructor. The temporary directory is deleted together with this object.
struct Package {
  QTemporaryDir dir;
  QString path;
  YPackageVerifier::Expected expected;

  Package()
  {
    path = dir.filePath(QStringLiteral("Tessarin.tar.gz"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, '\0');
    // The fixed seed gives the same bytes in every run. The arithmetic wraps at 32 bits, and the
    // top byte is used because the low bits of such a generator repeat quickly.
    quint32 state = 12345;
    for (qint64 written = 0; written < kPackageSize; written += block.size()) {
      for (char& c : block) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
      }
      file.write(block);
    }
    // Buffered data has to reach the file before rawDigest opens it again by path.
    file.close();
    const QByteArray md5 = rawDigest(QCryptographicHash::Md5);
    const QByteArray sha256 = rawDigest(QCryptographicHash::Sha256);
    expected.size = kPackageSize;
    expected.md5 = QString::fromLatin1(md5.toHex());
    expected.sha256 = QString::fromLatin1(sha256.toHex());
    expected.signaturePath = path + QStringLiteral(".sig");
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    QByteArray signature(64, '\0');
    // On input this is the room in the buffer, on output the bytes written. An Ed25519 signature
    // is 64 bytes and a public key 32.
    size_t length = 64;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so OpenSSL requires the digest argument to be null.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    // The signed message is the 32 raw bytes of the SHA-256 digest, not the package itself or the
    // hex text.
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(sha256.constData()), 32);
    EVP_MD_CTX_free(context);
    QByteArray publicKey(32, '\0');
    length = 32;
    EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(publicKey.data()), &length);
    EVP_PKEY_free(key);
    expected.publicKey = publicKey;
    QFile sig(expected.signaturePath);
    sig.open(QIODevice::WriteOnly);
    sig.write(signature);
  }

  // Reads the file in pieces up to its end, so the package is not held in memory. The result is
  // raw bytes, which the constructor turns into hex for the expected values.
  QByteArray rawDigest(QCryptographicHash::Algorithm algorithm) const
  {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(algorithm);
    hash.addData(&file);
    return hash.result();
  }
};

// Returns the number after the first line that starts with the field name; parsing skips the
// blanks and stops at the unit, so "VmRSS: 2048 kB" gives 2048. A field that is not found gives 0.
long statusKiB(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0)
      return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

void BM_VerifyPackageAgainstRawPasses(benchmark::State& state)
{
  // Static, so the costly setup happens once, before the loop, even if the library calls this
  // function again.
  static Package package;
  using Clock = std::chrono::steady_clock;
  double raw = 0, verify = 0, growthKiB = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(package.rawDigest(QCryptographicHash::Md5));
    benchmark::DoNotOptimize(package.rawDigest(QCryptographicHash::Sha256));
    raw += std::chrono::duration<double>(Clock::now() - start).count();

    std::ofstream("/proc/self/clear_refs") << "5"; // peak resident size := current
    const long before = statusKiB("VmRSS:");
    start = Clock::now();
    const auto result = YPackageVerifier::Verify(package.path, package.expected);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    verify += seconds;
    // Keeps the worst iteration. A resident size of 50,000 KiB before and a peak of 52,048 KiB
    // after count as 2,048 KiB, reported as 2 MiB.
    growthKiB = std::max<double>(growthKiB, statusKiB("VmHWM:") - before);
    if (result != YPackageVerifier::Result::Ok)
      state.SkipWithError("the package did not verify");
    // With manual timing only the verification is reported, not the raw passes.
    state.SetIterationTime(seconds);
  }
  state.counters["raw_s"] = raw / state.iterations();
  state.counters["verify_s"] = verify / state.iterations();
  // Both are totals over the same iterations, so 3.3 s against 3.0 s gives 1.1.
  state.counters["ratio"] = verify / raw;
  state.counters["rss_growth_MiB"] = growthKiB / 1024.0;
  state.SetBytesProcessed(state.iterations() * kPackageSize);
}
BENCHMARK(BM_VerifyPackageAgainstRawPasses)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
