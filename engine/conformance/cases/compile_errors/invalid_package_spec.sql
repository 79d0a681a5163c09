CREATE OR REPLACE PACKAGE half_done IS
  counter NUMBER;
  broken NO_SUCH_TYPE;
END;
/
BEGIN
  half_done.counter := 1;
END;
/
