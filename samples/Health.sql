-- The health club's members, as fitroster opens them from its working folder.
-- The heights and weights reach every body-mass status and its boundaries; 3 of the 9 men smoke.
-- Yes is stored as -1, as the engine stores it.
CREATE TABLE Members (
  AccNumber TEXT,
  MemberName TEXT,
  Gender TEXT,
  Email TEXT,
  JoinDate DATETIME,
  Height INTEGER,
  Weight INTEGER,
  Smoke YESNO
);
INSERT INTO Members VALUES ('WenT517', 'Wenzel Tarrow', 'Male', 'wenzel.tarrow@example.co.za', '2015-03-12', 178, 75, -1);
INSERT INTO Members VALUES ('BoqL903', 'Boqo Lentsane', 'Male', 'boqo.lentsane@example.co.za', '2017-08-01', 200, 74, 0);
INSERT INTO Members VALUES ('DarK388', 'Dario Kestrel', 'Male', 'dario.kestrel@example.co.za', '2019-01-23', 200, 100, -1);
INSERT INTO Members VALUES ('PipQ120', 'Pippa Quillfeather', 'Female', 'pippa.q@example.co.za', '2016-05-30', 100, 30, 0);
INSERT INTO Members VALUES ('TorM764', 'Torvald Maseko', 'Male', 'torvald.maseko@example.co.za', '2020-11-04', 193, 93, 0);
INSERT INTO Members VALUES ('LinA451', 'Linnea Ashgrove', 'Female', 'linnea.ashgrove@example.co.za', '2018-02-14', 165, 48, -1);
INSERT INTO Members VALUES ('ZanO629', 'Zanele Ormsby', 'Female', 'zanele.ormsby@example.co.za', '2014-09-09', 160, 82, 0);
INSERT INTO Members VALUES ('GusP302', 'Gustav Pennywhistle', 'Male', 'gustav.p@example.co.za', '2021-06-17', 182, 92, -1);
INSERT INTO Members VALUES ('FerH856', 'Ferdinand Holloway', 'Male', 'ferdi.holloway@example.co.za', '2013-12-01', 170, 68, 0);
INSERT INTO Members VALUES ('ImrB147', 'Imran Blackwood', 'Male', 'imran.blackwood@example.co.za', '2018-10-30', 175, 105, 0);
INSERT INTO Members VALUES ('KeaD593', 'Keabetswe Dube', 'Female', 'kea.dube@example.co.za', '2022-03-08', 168, 60, -1);
INSERT INTO Members VALUES ('OsrV270', 'Osric Vantongeren', 'Male', 'osric.v@example.co.za', '2012-07-21', 188, 62, 0);
INSERT INTO Members VALUES ('MarS918', 'Marisol Sandfort', 'Female', 'marisol.sandfort@example.co.za', '2019-08-26', 172, 74, 0);
INSERT INTO Members VALUES ('HenW405', 'Hendrik Wolmarans', 'Male', 'hendrik.w@example.co.za', '2023-01-15', 185, 80, 0);
