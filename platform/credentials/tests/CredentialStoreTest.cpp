/*
 * Stores, finds and removes secrets through the public calls, then inspects the encrypted file
 * behind them: its contents, its permissions and what becomes of it when damaged.
 */
#include "platform/credentials/CredentialStore.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

TEST(CredentialStore, KeepsSecretsOutOfSight)
{
    ASSERT_OK(credentials::store("ftp", "anna", "sésame-ouvre"));
    // The two pairs differ in little but where the slash falls, and must still get separate
    // entries.
    ASSERT_OK(credentials::store("ftp/anna", "", "other"));
    EXPECT_EQ(*credentials::find("ftp", "anna"), "sésame-ouvre");

    const QString file = folders::container() + "/credentials.sealed";
    // Leaving out the accented letter makes the search independent of how it is encoded.
    EXPECT_FALSE(support::contentOf(file).contains("same-ouvre"));
    EXPECT_FALSE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther));

    EXPECT_OK(credentials::remove("ftp", "anna"));
    EXPECT_EQ(*credentials::find("ftp", "anna"), std::nullopt);
    EXPECT_EQ(*credentials::find("ftp/anna", ""), "other");
    // Under TROVANE_HOME there is no keyring to ask, so its library is never loaded.
    EXPECT_FALSE(support::hasLoaded("libsecret-1.so.0"));
}

TEST(CredentialStore, ADamagedFileIsAnErrorUntilTheNextSaveSetsItAside)
{
    ASSERT_OK(files::write(folders::container() + "/credentials.sealed", "damaged"));
    EXPECT_FALSE(credentials::find("ftp", "anna"));
    ASSERT_OK(credentials::store("ftp", "anna", "new"));
    EXPECT_EQ(*credentials::find("ftp", "anna"), "new");
    // The new file and the damaged one set aside; the key and the lock lie in other folders.
    EXPECT_EQ(files::list(folders::container())->size(), 2);
}
