CREATE OR REPLACE PROCEDURE fails_late IS
  n NUMBER;
BEGIN
  $IF DBMS_DB_VERSION.VER_LE_10 $THEN
    n := 1;
    n := 2;
  $ELSE
    n := 0;
  $END
  n := 1 / n;
END;
/
BEGIN
  $IF FALSE $THEN
    DBMS_OUTPUT.PUT_LINE('left out');
    DBMS_OUTPUT.PUT_LINE('left out');
  $END
  fails_late;
END;
/
CREATE OR REPLACE PROCEDURE bad_after_directive IS
BEGIN
  $IF TRUE $THEN
    undeclared_name := 1;
  $END
END;
/
