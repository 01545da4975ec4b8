// RSA-OAEP decryption with a PEM private key: what the crypto layer takes as
// a key, and that it opens what the encryption side sealed for that key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crypto_private_key.h"
#include "sealed_blob.h"
#include "secure/key_material.h"
#include "secure/sec_blob.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CryptoPrivateKey, TakesUnencryptedRsaPrivateKeysOnly) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  std::string diagnostics;
  ASSERT_TRUE(RunOpenssl({"pkcs8", "-topk8", "-in", TestPrivateKeyPath2048(), "-out",
                          scratch.File("encrypted.pem"), "-passout", "pass:word"},
                         &diagnostics))
      << diagnostics;
  ASSERT_TRUE(RunOpenssl({"rsa", "-in", TestPrivateKeyPath2048(), "-traditional", "-out",
                          scratch.File("traditional.pem")},
                         &diagnostics))
      << diagnostics;
  ASSERT_TRUE(RunOpenssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                          "-out", scratch.File("ec.pem")},
                         &diagnostics))
      << diagnostics;
  const struct {
    const char* name;
    std::string pem;
    bool taken;
  } kCases[] = {
      {"PKCS#8, 2048 bits", ReadText(TestPrivateKeyPath2048()), true},
      {"PKCS#8, 3072 bits", ReadText(TestPrivateKeyPath3072()), true},
      {"traditional RSA form", ReadText(scratch.File("traditional.pem")), true},
      {"encrypted", ReadText(scratch.File("encrypted.pem")), false},
      {"not RSA", ReadText(scratch.File("ec.pem")), false},
      {"the public half", ReadText(std::string(ZPJL_KEY_DIR) + "/recipient-2048.pem"), false},
      {"empty", "", false},
      {"text", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", false},
  };
  for (const auto& c : kCases) {
    CryptoError error;
    EXPECT_EQ(CryptoCheckRsaPrivateKey(c.pem, &error), c.taken) << c.name;
    EXPECT_EQ(error.code != 0, !c.taken) << c.name;
    EXPECT_EQ(error.description.empty(), c.taken) << c.name << ": " << error.description;
  }
}

TEST(CryptoPrivateKey, OpensWhatWasSealedForItsPublicHalf) {
  const std::vector<uint8_t> der = SecBlobEnc_Decode_Key(RSA_PUBKEY_2048_OFFICIAL);
  ASSERT_FALSE(der.empty());
  const std::string plain = "content key of 32 bytes, exactly";
  std::vector<uint8_t> sealed;
  CryptoError error;
  ASSERT_TRUE(CryptoRsaOaepSha256Encrypt(der.data(), der.size(), plain.data(), plain.size(),
                                         &sealed, &error))
      << error.description;

  const struct {
    const char* name;
    std::string pem;
    std::vector<uint8_t> cipher;
    bool opens;
  } kCases[] = {
      {"its private half", ReadText(TestPrivateKeyPath2048()), sealed, true},
      {"another key", ReadText(TestPrivateKeyPath3072()), sealed, false},
      {"a damaged ciphertext", ReadText(TestPrivateKeyPath2048()),
       [&] {
         std::vector<uint8_t> damaged = sealed;
         damaged[17] ^= 0x20;
         return damaged;
       }(),
       false},
      {"a short ciphertext", ReadText(TestPrivateKeyPath2048()),
       std::vector<uint8_t>(sealed.begin(), sealed.begin() + 100), false},
      {"no ciphertext", ReadText(TestPrivateKeyPath2048()), {}, false},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> out = {1, 2, 3};
    const bool opened =
        CryptoRsaOaepSha256Decrypt(c.pem, c.cipher.data(), c.cipher.size(), &out, &error);
    EXPECT_EQ(opened, c.opens) << c.name << ": " << error.description;
    if (opened) {
      EXPECT_EQ(std::string(out.begin(), out.end()), plain) << c.name;
      EXPECT_EQ(error.code, 0) << c.name;
    } else {
      EXPECT_TRUE(out.empty()) << c.name;
      EXPECT_NE(error.code, 0) << c.name;
    }
  }
}

}  // namespace
