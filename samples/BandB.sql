-- The guest house's clients and their orders.
-- Yes is stored as -1, as the engine stores it.
CREATE TABLE tblClients (
  ClientNo INTEGER PRIMARY KEY,
  Title TEXT,
  FName TEXT,
  Surname TEXT,
  IDNumber TEXT,
  Regular YESNO,
  Nationality TEXT
);

INSERT INTO tblClients VALUES (1, 'Mr', 'Hendrik', 'Dunmore', '7204155012083', -1, 'South African');
INSERT INTO tblClients VALUES (2, 'Mrs', 'Alwen', 'Pellinore', '6811230234087', 0, 'English');
INSERT INTO tblClients VALUES (3, 'Ms', 'Tamsin', 'Ackerley', '8507140198082', -1, 'South African');
INSERT INTO tblClients VALUES (4, 'Mr', 'Corwin', 'Pellinore', '6602195123081', 0, 'English');
INSERT INTO tblClients VALUES (5, 'Dr', 'Ingrid', 'Solvang', '7909300311089', -1, 'Swedish');
INSERT INTO tblClients VALUES (6, 'Mr', 'Bastiaan', 'Ackerley', '9101045188086', 0, 'Dutch');
INSERT INTO tblClients VALUES (7, 'Miss', 'Nomvula', 'Zitha', '9503120455084', -1, 'South African');
INSERT INTO tblClients VALUES (8, 'Mr', 'Rufus', 'Carrow', '7012245077080', 0, 'English');
INSERT INTO tblClients VALUES (9, 'Mrs', 'Lerato', 'Brink', '8306060622085', -1, 'South African');

CREATE TABLE tblOrders (
  OrderNo INTEGER PRIMARY KEY AUTOINCREMENT,
  Date DATETIME,
  Category TEXT,
  SellingPrice CURRENCY,
  ClientNo INTEGER
);

-- Client 1 has several orders, among them one of 40 and one of 32.
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-01', 'Breakfast', 40, 1);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-01', 'Laundry', 32, 1);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-02', 'Dinner', 187.5, 1);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-03', 'Bar', 29.99, 1);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-02', 'Breakfast', 40, 2);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-05', 'Dinner', 1250, 4);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-06', 'Bar', 30, 5);
INSERT INTO tblOrders (Date, Category, SellingPrice, ClientNo) VALUES ('2023-03-07', 'Laundry', 15, 7);
