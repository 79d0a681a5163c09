CREATE OR REPLACE PACKAGE broken_spec IS
  v NO_SUCH_TYPE;
END;
/
CREATE OR REPLACE PACKAGE broken_body IS
  PROCEDURE run;
END;
/
CREATE OR REPLACE PACKAGE BODY broken_body IS
  PROCEDURE run IS
  BEGIN
    missing_proc;
  END;
END;
/
BEGIN
  broken_body.run;
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('still running');
END;
/
