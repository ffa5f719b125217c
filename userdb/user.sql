-- The user table that ships with the product. The settings program never creates
-- it; the run command and the tests make an empty one from this file.
--
-- EDIKODU is the interchange sender identification of the UN/EDIFACT header
-- (an..35), used as the gateway FTP login. EDISIFRESI is that login's password:
-- FTP sets no limit, 64 leaves room for generated passwords. MESAJSIFRESI is
-- carried in an interchange header element, and those hold at most 35 characters.
-- The key is compared byte by byte (BINARY), the order the settings program shows.
CREATE TABLE "user" (
    EDIKODU      VARCHAR(35) NOT NULL PRIMARY KEY,
    EDISIFRESI   VARCHAR(64) NOT NULL,
    MESAJSIFRESI VARCHAR(35) NOT NULL
);
