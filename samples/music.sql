-- A small table of songs. Some albums are empty, one title holds a "%", one an "_" and
-- one a quote, so that the searches' pattern rules show.
CREATE TABLE music (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  artist TEXT,
  album TEXT,
  song TEXT,
  genre TEXT,
  year INTEGER,
  duration REAL,
  popularity REAL,
  loudness REAL,
  beats_per_minute REAL
);

INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('The Kettle Drums', 'Harbour Lights', 'Salt on the Wind', 'folk rock', 1998, 4.12, 61.5, -7.25, 118);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('The Kettle Drums', 'Harbour Lights', '100% Pure Static', 'folk rock', 2000, 3.5, 72, -5.1, 124.5);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('Mira Okonkwo', 'Paper Moons', 'Don''t Wait Up', 'soul', 2000, 3.95, 80.25, -6, 96);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('Mira Okonkwo', NULL, 'Night_Shift', 'soul', 2003, 0.25, 45, -0.5, 102);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('Velvet Quarry', 'Basalt', 'Hammer and Tongs', 'hard rock', 2011, 5.02, 0, -3.75, 140);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('Velvet Quarry', NULL, 'Live at the Quarry', 'rock', 2015, 7.4, 33.5, -4, 132);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('Jun Takeda', 'Blue Hours', 'Tram 9', 'jazz', 1987, 6.3, 52, -11.5, 88);
INSERT INTO music (artist, album, song, genre, year, duration, popularity, loudness, beats_per_minute)
VALUES ('Jun Takeda', 'Blue Hours', 'Rain, Then Neon', 'jazz', 1987, 4.75, 49.5, -10, 92);
