-- A package that declares only variables needs no body.
CREATE OR REPLACE PACKAGE globals IS
  app_name VARCHAR2(20) := 'RUVO';
  run_count PLS_INTEGER := 0;
END;
/
BEGIN
  globals.run_count := globals.run_count + 1;
  DBMS_OUTPUT.PUT_LINE(globals.app_name || ' ' || globals.run_count);
END;
/
BEGIN
  globals.run_count := globals.run_count + 1;
  DBMS_OUTPUT.PUT_LINE(globals.app_name || ' ' || globals.run_count);
END;
/
