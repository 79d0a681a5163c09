DECLARE
  TYPE r_t IS RECORD (a NUMBER);
  r r_t;
BEGIN
  r.zz := 1;
END;
/
