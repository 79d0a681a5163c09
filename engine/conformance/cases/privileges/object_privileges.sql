-- Another schema's table: invisible without a privilege on it, refused for what was not granted.
CONNECT system
CREATE TABLE salaries (name VARCHAR2(10), amount NUMBER);
INSERT INTO salaries VALUES ('KING', 5000);
CREATE USER clerk IDENTIFIED BY pw;
GRANT CREATE SESSION TO clerk;
CONNECT clerk
SELECT amount FROM system.salaries;
UPDATE system.salaries SET amount = 0;
DROP TABLE system.salaries;
CONNECT system
GRANT SELECT ON salaries TO clerk;
CONNECT clerk
DECLARE
  total NUMBER;
BEGIN
  SELECT SUM(amount) INTO total FROM system.salaries;
  dbms_output.put_line('total ' || total);
END;
/
UPDATE system.salaries SET amount = 0;
DELETE FROM system.salaries;
DROP TABLE system.salaries;
GRANT SELECT ON system.salaries TO clerk;
CONNECT system
GRANT UPDATE ON salaries TO clerk;
GRANT EXECUTE ON salaries TO clerk;
GRANT SELECT ON salaries TO system;
CONNECT clerk
UPDATE system.salaries SET amount = 5001;
CONNECT system
REVOKE SELECT, UPDATE ON salaries FROM clerk;
REVOKE SELECT ON salaries FROM clerk;
BEGIN
  FOR r IN (SELECT name, amount FROM salaries) LOOP
    dbms_output.put_line(r.name || ' ' || r.amount);
  END LOOP;
END;
/
CONNECT clerk
SELECT amount FROM system.salaries;
