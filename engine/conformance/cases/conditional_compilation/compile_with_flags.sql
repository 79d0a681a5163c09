CREATE OR REPLACE PROCEDURE show_mode IS
BEGIN
  $IF $$fast $THEN
    DBMS_OUTPUT.PUT_LINE('fast');
  $ELSE
    DBMS_OUTPUT.PUT_LINE('safe');
  $END
END;
/
BEGIN
  show_mode;
END;
/
ALTER PROCEDURE show_mode COMPILE PLSQL_CCFLAGS = 'fast:TRUE' REUSE SETTINGS;
BEGIN
  show_mode;
  $IF $$fast $THEN
    DBMS_OUTPUT.PUT_LINE('session flags changed');
  $ELSE
    DBMS_OUTPUT.PUT_LINE('session flags unchanged');
  $END
END;
/
