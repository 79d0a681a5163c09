-- Leaving a cursor FOR loop by GOTO closes its cursor.
CREATE TABLE goto_rows (n NUMBER);
INSERT INTO goto_rows VALUES (1);
INSERT INTO goto_rows VALUES (2);
INSERT INTO goto_rows VALUES (3);
DECLARE
  CURSOR c IS SELECT n FROM goto_rows ORDER BY n;
BEGIN
  FOR r IN c LOOP
    DBMS_OUTPUT.PUT_LINE('row ' || r.n);
    IF r.n = 2 THEN
      GOTO after_loop;
    END IF;
  END LOOP;
  <<after_loop>>
  IF c%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('still open');
  ELSE
    DBMS_OUTPUT.PUT_LINE('closed');
  END IF;
  FOR r IN c LOOP
    DBMS_OUTPUT.PUT_LINE('again ' || r.n);
  END LOOP;
END;
/
