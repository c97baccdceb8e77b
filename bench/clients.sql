-- The benchmarks' table of clients, made by the sqlite3 program in one statement:
--   sqlite3 -cmd '.parameter set :N 1000000' check.mdb < bench/clients.sql
-- The same clients as bench_batch writes through the store: names from 30 first and 40 last names
-- (every seventh a "Ltd"), streets, check, transit and account numbers, and amounts the amount check
-- accepts.
PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
CREATE TABLE checkinformation (address1 TEXT, address2 TEXT, address3 TEXT, address4 TEXT, address5 TEXT, bank1 TEXT, bank2 TEXT, bank3 TEXT, bank4 TEXT, bank5 TEXT, branch TEXT, checknumber TEXT, checkdate TEXT, payee TEXT, amount TEXT, longhand TEXT, memo1 TEXT, memo2 TEXT, sig1 TEXT, sig2 TEXT, transit TEXT, account TEXT, checkcoordname TEXT);
CREATE TEMP TABLE f(i INTEGER PRIMARY KEY, n TEXT);
CREATE TEMP TABLE l(i INTEGER PRIMARY KEY, n TEXT);
INSERT INTO f(i,n) VALUES (0,'Ada'),(1,'Ben'),(2,'Cora'),(3,'Dan'),(4,'Eva'),(5,'Finn'),(6,'Gus'),(7,'Hana'),(8,'Ivo'),(9,'Jo'),(10,'Kai'),(11,'Lea'),(12,'Max'),(13,'Nina'),(14,'Omar'),(15,'Pia'),(16,'Quin'),(17,'Rosa'),(18,'Sam'),(19,'Tara'),(20,'Uma'),(21,'Vic'),(22,'Wes'),(23,'Xena'),(24,'Yuri'),(25,'Zoe'),(26,'Anna'),(27,'Bert'),(28,'Clara'),(29,'Dirk');
INSERT INTO l(i,n) VALUES (0,'Baker'),(1,'Carter'),(2,'Dalton'),(3,'Ellis'),(4,'Foster'),(5,'Garcia'),(6,'Hughes'),(7,'Irwin'),(8,'Jensen'),(9,'Keller'),(10,'Lopez'),(11,'Moreno'),(12,'Nolan'),(13,'Ortiz'),(14,'Parker'),(15,'Quimby'),(16,'Reyes'),(17,'Stone'),(18,'Turner'),(19,'Upton'),(20,'Vance'),(21,'Walsh'),(22,'Young'),(23,'Zimmer'),(24,'Abbott'),(25,'Brooks'),(26,'Cohen'),(27,'Doyle'),(28,'Evans'),(29,'Fisher'),(30,'Grant'),(31,'Hayes'),(32,'Ingram'),(33,'Jordan'),(34,'Knox'),(35,'Lamb'),(36,'Mason'),(37,'Nash'),(38,'Owens'),(39,'Price');
BEGIN;
WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c WHERE n < :N)
INSERT INTO checkinformation (address1, address2, address3, bank1, branch, checknumber, checkdate, payee, amount, sig1, transit, account)
SELECT (SELECT n FROM f WHERE i = c.n % 30) || ' ' || (SELECT n FROM l WHERE i = (c.n / 30) % 40) || CASE WHEN c.n % 7 = 0 THEN ' Ltd' ELSE '' END,
 (c.n % 9000 + 1) || ' ' || (SELECT n FROM l WHERE i = c.n % 40) || ' Street',
 'Springfield, IL ' || (60000 + c.n % 2000), 'First Example Bank', '1-2/210', CAST(100000 + c.n AS TEXT), '12/16/2026', 'Sample Merchant Supplies',
 (10 + c.n % 900) || '.25', 'Signature on file',
 CASE c.n % 4 WHEN 0 THEN '021000021' WHEN 1 THEN '026009593' WHEN 2 THEN '011000138' ELSE '091000019' END,
 CAST(7000000000 + c.n AS TEXT)
FROM c;
COMMIT;
