CREATE TABLE contacts (name VARCHAR2(20), phone VARCHAR2(20), email VARCHAR2(40));
INSERT INTO contacts VALUES ('Ann', '515.123.4567', 'ann@example.com');
INSERT INTO contacts VALUES ('bob', '(515) 123-4567', 'Bob.Smith@Example.org');
INSERT INTO contacts VALUES ('Cy', NULL, 'not an address');
DECLARE
  n NUMBER;
  m NUMBER;
  s VARCHAR2(100);
BEGIN
  FOR r IN (SELECT name FROM contacts
            WHERE REGEXP_LIKE(phone, '^\d{3}\.\d{3}\.\d{4}$') ORDER BY name) LOOP
    DBMS_OUTPUT.PUT_LINE('dotted ' || r.name);
  END LOOP;
  FOR r IN (SELECT name, REGEXP_SUBSTR(email, '@([[:alnum:]]+)', 1, 1, 'i', 1) domain
            FROM contacts WHERE REGEXP_LIKE(email, '^[a-z.]+@example\.(com|org)$', 'i')
            ORDER BY name) LOOP
    DBMS_OUTPUT.PUT_LINE(r.name || ' at ' || r.domain);
  END LOOP;
  SELECT COUNT(*) INTO n FROM contacts WHERE NOT REGEXP_LIKE(phone, '\(');
  DBMS_OUTPUT.PUT_LINE('without parenthesis ' || n);
  UPDATE contacts SET phone = REGEXP_REPLACE(phone, '\D') WHERE phone IS NOT NULL;
  SELECT phone INTO s FROM contacts WHERE name = 'bob';
  DBMS_OUTPUT.PUT_LINE('digits only ' || s);
  SELECT REGEXP_COUNT(email, '[aeiou]'), REGEXP_INSTR(email, '@', 1, 1, 1),
         REGEXP_REPLACE(email, '(\w+)@(\w+)', '\2 of \1')
    INTO n, m, s FROM contacts WHERE name = 'Ann';
  DBMS_OUTPUT.PUT_LINE(n || ' ' || m || ' ' || s);
  SELECT COUNT(*) INTO n FROM contacts WHERE REGEXP_SUBSTR(email, 'x') IS NULL;
  DBMS_OUTPUT.PUT_LINE('without x ' || n);
END;
/
DECLARE
  n NUMBER;
BEGIN
  SELECT REGEXP_COUNT(name, '[a') INTO n FROM contacts WHERE name = 'Ann';
EXCEPTION
  WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
DECLARE
  s VARCHAR2(10);
BEGIN
  s := DECODE(1, 1, 'one');
END;
/
