-- A strong cursor type cannot take a query the compiler cannot see.
CREATE OR REPLACE PROCEDURE open_strong IS
  TYPE pair_t IS RECORD (a NUMBER, b VARCHAR2(10));
  TYPE pair_cur IS REF CURSOR RETURN pair_t;
  c pair_cur;
BEGIN
  OPEN c FOR 'SELECT 1, ''x'' FROM dual';
END;
/
DECLARE
  c SYS_REFCURSOR;
  n NUMBER;
BEGIN
  OPEN c FOR 'SELECT 7 FROM dual';
  FETCH c INTO n;
  DBMS_OUTPUT.PUT_LINE('weak cursor opened for a text: ' || n);
END;
/
