-- The open amounts of coinrill: a row (sender S, receiver R, payment P) means R owes S P.
CREATE TABLE Payments (
  sender TEXT,
  receiver TEXT,
  payment CURRENCY,
  creation_date DATETIME,
  repayment_date DATETIME
);
-- Yusuf owes Xolani 100.
INSERT INTO Payments VALUES ('Xolani', 'Yusuf', 100, '2026-11-02 09:15:00', NULL);
-- Brent owes Amahle twice: 40 then 50.
INSERT INTO Payments VALUES ('Amahle', 'Brent', 40, '2026-11-03 10:00:00', NULL);
INSERT INTO Payments VALUES ('Amahle', 'Brent', 50, '2026-11-04 11:30:00', NULL);
-- Cents that do not add up exactly in binary: 0.30 settles both.
INSERT INTO Payments VALUES ('Carla', 'Dineo', 0.1, '2026-11-05 08:00:00', NULL);
INSERT INTO Payments VALUES ('Carla', 'Dineo', 0.2, '2026-11-05 08:05:00', NULL);
-- A name in capitals: "farida" does not match it.
INSERT INTO Payments VALUES ('FARIDA', 'Gert', 25, '2026-11-06 14:45:00', NULL);
-- A row without a sender never matches.
INSERT INTO Payments VALUES (NULL, 'Hugo', 10, '2026-11-07 16:20:00', NULL);
-- Partly repaid already.
INSERT INTO Payments VALUES ('Ivy', 'Jabu', 80.5, '2026-10-01 12:00:00', '2026-10-15 13:10:00');
