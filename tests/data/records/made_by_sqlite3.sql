-- A client table made by another program: columns in another order, no declared types, a number in
-- the amount column, empty (NULL) fields, and texts that need quoting in CSV.
CREATE TABLE checkinformation (
    checkcoordname, payee, amount, address1, address2, address3, address4, address5,
    bank1, bank2, bank3, bank4, bank5, branch, checknumber, checkdate, longhand,
    memo1, memo2, sig1, sig2, transit, account
);
INSERT INTO checkinformation (address1, address2, address3, bank1, branch, checknumber, checkdate, payee,
                              amount, longhand, memo1, sig1, transit, account, checkcoordname)
VALUES ('A. Client', '1 Main Street', 'Springfield, IL 62701', 'First Bank', '11-1111/1111', '1001',
        '3/5/2024', 'Acme Supplies', 25, 'Twenty-Five and 00/100', 'Order "42"', 'A. Client',
        '123456780', '000123456', 'FORMAT1');
INSERT INTO checkinformation (address1, memo1, amount, payee)
VALUES ('Zoë Ünal', 'line one
line two', '1234.50', 'Café Brûlée');
INSERT INTO checkinformation (address1) VALUES (NULL);
