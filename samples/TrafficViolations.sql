-- Vehicle owners and the speed violations recorded against them.
CREATE TABLE tblOwners (
  OwnerID TEXT PRIMARY KEY,
  Surname TEXT,
  FirstName TEXT,
  DoB DATETIME,
  Town TEXT,
  Registration TEXT
);

INSERT INTO tblOwners VALUES ('2948918490', 'Vermaak', 'Liesl', '1985-06-14', 'Worcester', 'CAW 18342');
INSERT INTO tblOwners VALUES ('9867398476', 'Oduya', 'Themba', '1993-08-02', 'Paarl', 'CJ 55210');
INSERT INTO tblOwners VALUES ('4410273381', 'Hartslief', 'Annemie', '1993-01-01', 'Stellenbosch', 'CL 90871');
INSERT INTO tblOwners VALUES ('5620498812', 'Kgosana', 'Mpho', '1992-12-31', 'Bellville', 'CY 41207');
INSERT INTO tblOwners VALUES ('6031857724', 'Hartslief', 'Dawid', '1961-03-22', 'Stellenbosch', 'CL 11563');
INSERT INTO tblOwners VALUES ('7198260035', 'Abernethy', 'Graham', '1978-11-09', 'Somerset West', 'CFM 7720');
INSERT INTO tblOwners VALUES ('3307712940', 'Zwane', 'Sizwe', '2001-04-30', 'Paarl', 'CJ 80344');
INSERT INTO tblOwners VALUES ('8025136697', 'Du Preez', 'Karin', '1989-09-17', 'Worcester', 'CAW 2019');

CREATE TABLE tblViolations (
  ViolationID INTEGER PRIMARY KEY AUTOINCREMENT,
  OwnerID TEXT,
  Location TEXT,
  SpeedCaptured INTEGER
);

-- The mean speed at Du Toitskloof is 82.5 and at the N1 Huguenot 83.5, so rounding halves
-- to even gives 82 and 84; Sir Lowry's Pass averages 101.
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('2948918490', 'Du Toitskloof', 80);
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('9867398476', 'Du Toitskloof', 85);
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('4410273381', 'N1 Huguenot', 83);
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('6031857724', 'N1 Huguenot', 84);
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('6031857724', 'Sir Lowry''s Pass', 97);
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('7198260035', 'Sir Lowry''s Pass', 104);
INSERT INTO tblViolations (OwnerID, Location, SpeedCaptured) VALUES ('2948918490', 'Sir Lowry''s Pass', 102);
