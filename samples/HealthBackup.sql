-- The backup copy fitroster restores Health.mdb from: the same members and one more,
-- so that a restore shows.
.read Health.sql
INSERT INTO Members VALUES ('ElsN333', 'Elsabe Nortier', 'Female', 'elsabe.nortier@example.co.za', '2011-04-02', 158, 55, 0);
