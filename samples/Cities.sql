-- Towns and provinces of South Africa.
CREATE TABLE cities (
  ID INTEGER PRIMARY KEY,
  town TEXT,
  latitude REAL,
  longitude REAL,
  zoom_level INTEGER
);

INSERT INTO cities VALUES (1010, 'Cape Town', -33.924869, 18.424055, 9);
INSERT INTO cities VALUES (2150, 'Durban', -29.858680, 31.021840, 9);
INSERT INTO cities VALUES (3320, 'Bloemfontein', -29.085214, 26.159576, 10);
INSERT INTO cities VALUES (4470, 'Polokwane', -23.896172, 29.448626, 10);
INSERT INTO cities VALUES (5230, 'Mahikeng', -25.865200, 25.644200, 11);
INSERT INTO cities VALUES (6800, 'Johannesburg', -26.204103, 28.047305, 9);
INSERT INTO cities VALUES (7015, 'Mbombela', -25.474480, 30.970333, 10);
INSERT INTO cities VALUES (8125, 'Kimberley', -28.728226, 24.749930, 10);
INSERT INTO cities VALUES (9040, 'Gqeberha', -33.960837, 25.602242, 9);

CREATE TABLE provinces (
  province_ID INTEGER PRIMARY KEY,
  province_name TEXT,
  capital TEXT,
  population INTEGER,
  area_km2 INTEGER
);

INSERT INTO provinces VALUES (1, 'Eastern Cape', 'Bhisho', 6676590, 168966);
INSERT INTO provinces VALUES (2, 'Free State', 'Bloemfontein', 2921611, 129825);
INSERT INTO provinces VALUES (3, 'KwaZulu-Natal', 'Pietermaritzburg', 11538325, 94361);
INSERT INTO provinces VALUES (4, 'Limpopo', 'Polokwane', 5941439, 125754);
INSERT INTO provinces VALUES (5, 'Mpumalanga', 'Mbombela', 4679786, 76495);
INSERT INTO provinces VALUES (6, 'Gauteng', 'Johannesburg', 15099422, 18178);
INSERT INTO provinces VALUES (7, 'North West', 'Mahikeng', 3804548, 104882);
INSERT INTO provinces VALUES (8, 'Northern Cape', 'Kimberley', 1308734, 372889);
INSERT INTO provinces VALUES (9, 'Western Cape', 'Cape Town', 7212142, 129462);
